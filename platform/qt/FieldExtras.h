// What a single-line edit shows besides its text, without taking the focus
// or becoming part of the text: quiet words in its right end (the place a
// division code names) and a list of choices under it while the operator
// types (the divisions of the parent's code).
#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace quarnet {

class GbkEdit;

// Greyed words inside the edit's right end; the text stops short of them.
class FieldNote : public QObject {
    Q_OBJECT
  public:
    explicit FieldNote(QLineEdit& edit);
    // The empty text takes the words away.
    void SetText(const QString& text);
    QString Text() const { return text_; }
    QLabel* Label() const { return label_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Place();

    QLineEdit& edit_;
    QLabel* label_;
    QString text_;
};

// A list under the edit of the choices whose value begins with the typed
// text, shown while the operator types; Up and Down move through it (and
// open it), Enter or a click puts the chosen value into the edit as typing
// would; leaving the edit closes it, and so does Escape, which still goes on
// to the dialog. The list never takes the focus, and Enter picks only a choice
// the operator has moved to: keys do what they do without a list.
class CompletionList : public QObject {
    Q_OBJECT
  public:
    struct Choice {
        QString value;
        QString label;
    };
    CompletionList(QLineEdit& edit, GbkEdit& text);
    void SetChoices(std::vector<Choice> choices);
    // Shows the choices that match the edit's text, or hides the list.
    void Update();
    // The list window; hidden when there is nothing to choose.
    QListWidget* List() const { return list_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fill(bool all);
    void Pick(QListWidgetItem* item);
    void Step(int by);

    QLineEdit& edit_;
    GbkEdit& text_;
    QListWidget* list_;
    std::vector<Choice> choices_;
};

}  // namespace quarnet
