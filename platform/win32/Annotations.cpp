/*
 * Attaches an accessible name and description to window handles through the accessibility property
 * services, and keeps for each control the texts last set and whether the services accepted the
 * last write. The constructor joins a single-threaded apartment and creates the services. SetName
 * and SetDescription write one property each, Clear removes both and forgets the control, and the
 * destructor clears every control still recorded before releasing the services.
 */
#include "platform/win32/Annotations.h"

// clang-format off
#include <initguid.h>
#include <oleacc.h>
// clang-format on

namespace quarnet {

// The one-threaded apartment of the user-interface thread, as the
// accessibility services expect it; a thread that has one already keeps it.
Annotations::Annotations() {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, returned for an apartment the thread already had, counts as success too, so each
    // success here is balanced by the CoUninitialize in the destructor.
    comStarted_ = SUCCEEDED(com);
    void* services = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, &services))) {
        services_ = static_cast<IAccPropServices*>(services);
    }
}

Annotations::~Annotations() {
    for (const auto& [control, set] : set_) {
        if (services_ != nullptr) {
            const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
            services_->ClearHwndProps(control, OBJID_CLIENT, CHILDID_SELF, properties, 2);
        }
    }
    if (services_ != nullptr) services_->Release();
    if (comStarted_) CoUninitialize();
}

void Annotations::SetName(HWND control, const std::wstring& name) {
    set_[control].name = name;
    Annotate(control, PROPID_ACC_NAME, name);
}

void Annotations::SetDescription(HWND control, const std::wstring& description) {
    set_[control].description = description;
    Annotate(control, PROPID_ACC_DESCRIPTION, description);
}

void Annotations::Annotate(HWND control, const GUID& property, const std::wstring& text) {
    Set& set = set_[control];
    // Reset first, so that without services or a handle the record says not accepted; it reflects
    // only the latest write.
    set.accepted = false;
    if (services_ == nullptr || control == nullptr) return;
    // Empty text removes the property instead of storing an empty string.
    const HRESULT result =
        text.empty() ? services_->ClearHwndProps(control, OBJID_CLIENT, CHILDID_SELF, &property, 1)
                     : services_->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, property,
                                                 text.c_str());
    set.accepted = SUCCEEDED(result);
}

void Annotations::Clear(HWND control) {
    const auto found = set_.find(control);
    if (found == set_.end()) return;
    if (services_ != nullptr) {
        const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
        services_->ClearHwndProps(control, OBJID_CLIENT, CHILDID_SELF, properties, 2);
    }
    set_.erase(found);
}

const Annotations::Set* Annotations::Of(HWND control) const {
    const auto found = set_.find(control);
    return found == set_.end() ? nullptr : &found->second;
}

}  // namespace quarnet
