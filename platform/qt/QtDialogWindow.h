// One running dialog as a Qt window, built from its resource: the controls
// at their dialog-unit places, in tab order, wired to the dialog's events.
#pragma once

#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/FieldExtras.h"
#include "platform/qt/GbkText.h"

class QHelpEvent;
class QLabel;
class QMessageBox;
class QScrollArea;

namespace quarnet {

class QtBackend;

class QtDialogWindow : public QDialog, public DialogWindow {
    Q_OBJECT
  public:
    // Builds the window and its controls, owned by `owner` (nullptr: an
    // application window). Attach it to the dialog before OnInitDialog.
    QtDialogWindow(QtBackend& backend, CDialogEx& dialog, const DialogResource& resource,
                   QWidget* owner);

    bool HasControl(int id) const override;
    std::string GetWindowText(int id) const override;
    // A single-line edit raises its EnChange once before this returns;
    // nothing else raises a notification.
    void SetWindowText(int id, const std::string& text) override;
    // Runs the box modally; afterwards the focus is where it was.
    void ShowMessage(const std::string& text) override;
    void SetDateFormat(int id, const std::string& format) override;
    void SetDate(int id, const CalendarDate& date) override;
    CalendarDate GetDate(int id) const override;
    // Closes the window and ends its modal loop with `result`.
    void EndDialog(int result) override;
    void MarkNotSaved(bool notSaved) override;
    void SetWarningColor(int id, bool warning) override;
    // A placeholder in the empty edit (shortened with an ellipsis where it
    // does not fit, FitHint), the tooltip, and while required a red frame
    // around the field and a tinted background; the field's own frame, and
    // with it the focus, stays as the style draws it.
    void ShowGuidance(int id, const FieldGuidance& guidance) override;
    void ScrollIntoView(int id) override { ShowControl(Control(id)); }
    // What the accessibility tree tells of the control's widget.
    std::string AccessibleName(int id) const override;
    // A warning sign left of the field, drawn on the dialog's face (so that
    // it is no node of the accessibility tree: the field's description tells
    // the advice), with the advice as its tooltip; the field's tooltip and
    // description are composed in ComposeToolTip.
    void SetFieldAdvice(int id, const std::string& advice) override;
    // Greyed words in the edit's right end (FieldNote).
    void SetFieldNote(int id, const std::string& note) override;
    // A list of the matching choices under the edit while the operator
    // types (CompletionList).
    void SetCompletions(int id, const std::vector<Completion>& choices) override;
    // The note or the completion list of control `id`, nullptr when none.
    FieldNote* Note(int id) const;
    CompletionList* Completions(int id) const;
    // Where the advice sign of control `id` is drawn, in the coordinates of
    // the controls' parent; empty while it has none.
    QRect AdviceSign(int id) const;
    // The frame drawn around control `id` while it is required; empty else.
    QRect RequiredFrame(int id) const;

    CDialogEx& Dialog() const { return dialog_; }
    const DialogResource& Resource() const { return resource_; }
    bool Ended() const { return ended_; }
    int Result() const { return result_; }

    // The control's widget; nullptr when the dialog has no such control.
    QWidget* Control(int id) const;
    // The label that names the control `id` (LabelOf); nullptr when none.
    QWidget* Label(int id) const;
    // The ID of the control that `widget` is or belongs to; kNoId when none.
    int ControlIdOf(const QWidget* widget) const;
    void FocusFirstTabStop();
    // Fits the window into the screen's available area, with scroll bars
    // where the dialog is larger, and centres it over its owner, or on the
    // screen when it has none, keeping it on the screen. A dialog that fits
    // keeps its size and its controls their places.
    void PlaceOverOwner();
    // Scrolls the control that `widget` is or belongs to into view, with the
    // label left of it on its row, as far as both fit; the label first.
    void ShowControl(QWidget* widget);
    // The area that scrolls: the controls at their dialog-unit places.
    QScrollArea* ScrollArea() const { return scroll_; }

  protected:
    // Esc and the close box: the dialog's Cancel command.
    void reject() override;
    // Enter that no control took: the focused button's command, or else the
    // dialog's default OK command.
    void keyPressEvent(QKeyEvent* event) override;
    // The focused button looks like the default one, as Enter presses it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Entry {
        const ControlDef* def;
        QWidget* widget;
        GbkText text;  // what labels and buttons show
    };
    QWidget* Create(const ControlDef& def);
    // Each field's accessible name is its name (FieldName) and its label is
    // its buddy, so screen readers and automation find it by the label. The
    // accessible description is the field's format hint, set with the hint.
    void NameFields();
    QWidget* CreateEdit(const ControlDef& def);
    QWidget* CreateButton(const ControlDef& def);
    QWidget* CreatePicker(const ControlDef& def);
    QRect Place(const ControlDef& def, QWidget* widget) const;
    QMargins FrameMargins() const;
    void FitInto(const QRect& available, const QMargins& frame);
    void Raise(Notify code, int id);
    void ComposeToolTip(int id);
    void FitPlaceholder(int id);
    void GrowToFit(const ControlDef& def, QLabel& label);
    void PaintMarks();
    bool ShowMarkToolTip(const QHelpEvent& event);
    // A field that carries advice or a required mark shows its tooltip
    // beside it while it has the keyboard focus.
    void FocusChanged(QWidget* now);
    int Dpi() const;
    int Em() const;  // the dialog font's, in pixels
    Entry* Find(int id);
    const Entry* Find(int id) const;

    QtBackend& backend_;
    CDialogEx& dialog_;
    const DialogResource& resource_;
    QScrollArea* scroll_;
    QWidget* content_;
    DialogUnits units_;
    std::vector<Entry> entries_;             // in tab order
    std::map<int, std::size_t> byId_;        // the first control with each ID
    int focusTip_ = kNoId;                   // the field whose tooltip shows for the focus
    std::map<int, std::string> advice_;      // GBK, shown in the field's tooltip
    std::map<int, FieldGuidance> guidance_;  // likewise
    std::map<int, FieldNote*> notes_;
    std::map<int, CompletionList*> completions_;
    bool ended_ = false;
    int result_ = IDCANCEL;
};

}  // namespace quarnet
