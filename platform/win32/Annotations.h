// What screen readers hear of a control beyond what its window tells them:
// its description, and its name where the system's pairing with the label
// before it fails (a date picker is named by its date), set through Dynamic
// Annotation (IAccPropServices) on the control's client object. Every text
// set is also kept here, so that a test can tell what the program said where
// the system it runs on cannot answer for it.
#pragma once

#include <map>
#include <string>

#include "platform/win32/Win32.h"

struct IAccPropServices;

namespace quarnet {

class Annotations {
  public:
    Annotations();
    ~Annotations();
    Annotations(const Annotations&) = delete;
    Annotations& operator=(const Annotations&) = delete;

    // The empty text takes the annotation away.
    void SetName(HWND control, const std::wstring& name);
    void SetDescription(HWND control, const std::wstring& description);
    // Before the control is destroyed, as the annotations outlive it.
    void Clear(HWND control);

    struct Set {
        std::wstring name, description;
        bool accepted = false;  // the system took the last of them
    };
    const Set* Of(HWND control) const;
    // Whether the system offers annotations at all.
    bool Available() const { return services_ != nullptr; }

  private:
    void Annotate(HWND control, const GUID& property, const std::wstring& text);

    IAccPropServices* services_ = nullptr;
    bool comStarted_ = false;
    std::map<HWND, Set> set_;
};

}  // namespace quarnet
