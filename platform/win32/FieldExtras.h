// What a single-line edit shows besides its text on the system's controls,
// without taking the focus or becoming part of the text: greyed words in its
// right end (the place a division code names) and a list of choices under it
// while the operator types (the divisions of the parent's code).
#pragma once

#include <string>
#include <vector>

#include "platform/win32/Win32.h"

namespace quarnet {

// A static over the edit's right end, above it in the window order (the
// edit clips it out), the edit's right margin keeping the text short of it.
// It is the dialog's first child, so that no field's label changes.
class FieldNote {
  public:
    FieldNote(HWND dialog, HWND edit);
    ~FieldNote();
    FieldNote(const FieldNote&) = delete;
    FieldNote& operator=(const FieldNote&) = delete;

    // The empty text takes the words away.
    void SetText(const std::wstring& text);
    HWND Handle() const { return note_; }
    // The dialog's WM_CTLCOLORSTATIC for the note: grey on the edit's face.
    INT_PTR Colour(HDC dc) const;

  private:
    HWND dialog_;
    HWND edit_;
    HWND note_;
};

// A list box under the edit of the choices whose value begins with the typed
// text, shown while the operator types. Up and Down move through it (and
// open it), Enter or a click puts the chosen value into the edit as typing
// would; leaving the edit or Escape (which still goes on to the dialog)
// closes it. It never takes the focus or activates, and Enter picks only a
// choice the operator has moved to: keys do what they do without a list.
class CompletionList {
  public:
    struct Choice {
        std::wstring value;
        std::wstring label;
    };
    CompletionList(HWND dialog, HWND edit);
    ~CompletionList();
    CompletionList(const CompletionList&) = delete;
    CompletionList& operator=(const CompletionList&) = delete;

    void SetChoices(std::vector<Choice> choices);
    // Shows the choices that match the edit's text, or hides the list.
    void Update();
    HWND List() const { return list_; }

    // For the window procedures.
    bool OnEditKey(UINT message, WPARAM key);
    bool WantsEnter() const;
    void Hide();
    void PickAt(LPARAM point);

  private:
    void Fill(bool all);
    void Pick(int row);
    void Step(int by);

    HWND dialog_;
    HWND edit_;
    HWND list_;
    std::vector<Choice> choices_;
    std::vector<std::wstring> shown_;  // the values of the list's rows
};

}  // namespace quarnet
