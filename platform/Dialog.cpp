#include "platform/Dialog.h"

#include <cassert>

#include "platform/Action.h"

namespace quarnet {
namespace {

Backend* activeBackend = nullptr;
std::string applicationName;

}  // namespace

const GbkLiteral kCharacterRefusedMessage =
    "输入的文字含有无法用GBK编码保存的字符，已拒绝输入。"_gbk;

const GbkLiteral kDigitsOnlyTip = "不能接受的字符\n只能在此处键入数字。"_gbk;

const GbkLiteral kNotSavedMark = "（未保存）"_gbk;

const GbkLiteral kRequiredNote = "必填项，尚未填写"_gbk;

std::string TooltipText(const FieldGuidance& guidance, const std::string& advice) {
    std::string text;
    for (const std::string& line : {guidance.hint, guidance.limits, advice,
                                    guidance.required ? kRequiredNote.str() : std::string()}) {
        if (line.empty()) continue;
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

std::string DialogTitle(const DialogResource& resource, bool notSaved) {
    std::string title = resource.caption ? resource.caption : "";
    if (notSaved) title += kNotSavedMark;
    return title;
}

BackendScope::BackendScope(Backend& backend) : previous_(activeBackend) {
    activeBackend = &backend;
}

BackendScope::~BackendScope() {
    activeBackend = previous_;
}

CDialogEx::CDialogEx(const DialogResource& layout) : layout_(layout) {}

CDialogEx::~CDialogEx() = default;

int CDialogEx::DoModal() {
    if (activeBackend == nullptr) return -1;
    ModalLoopScope loop(actions_);
    return activeBackend->RunModal(*this, layout_);
}

void CDialogEx::EndDialog(int result) {
    window().EndDialog(result);
}

std::string CDialogEx::GetWindowText(int id) const {
    return window().GetWindowText(id);
}

void CDialogEx::SetWindowText(int id, const std::string& text) {
    window().SetWindowText(id, text);
}

bool CDialogEx::InitDialog() {
    ActionScope action(actions_, this);
    const bool focusFirst = OnInitDialog();
    if (window_ != nullptr) Opened();
    return focusFirst;
}

// What the operator is told must already be done: a box can stay open long.
void CDialogEx::MessageBox(const std::string& text) {
    if (actions_ != nullptr) actions_->Settle();
    window().ShowMessage(text);
}

void CDialogEx::SetDateFormat(int id, const std::string& format) {
    window().SetDateFormat(id, format);
}

void CDialogEx::SetDate(int id, const CalendarDate& date) {
    window().SetDate(id, date);
}

CalendarDate CDialogEx::GetDate(int id) const {
    return window().GetDate(id);
}

void CDialogEx::MarkNotSaved(bool notSaved) {
    window().MarkNotSaved(notSaved);
}

void CDialogEx::SetWarningColor(int id, bool warning) {
    window().SetWarningColor(id, warning);
}

void CDialogEx::SetFieldHint(int id, const std::string& hint, const std::string& limits) {
    guidance_[id].hint = hint;
    guidance_[id].limits = limits;
    ShowGuidance(id);
}

void CDialogEx::SetFieldNote(int id, const std::string& note) {
    window().SetFieldNote(id, note);
}

void CDialogEx::SetCompletions(int id, const std::vector<Completion>& choices) {
    window().SetCompletions(id, choices);
}

void CDialogEx::SetRequiredMark(int id, bool on) {
    guidance_[id].required = on;
    ShowGuidance(id);
}

bool CDialogEx::HasRequiredMark(int id) const {
    const auto found = guidance_.find(id);
    return found != guidance_.end() && found->second.required;
}

void CDialogEx::ScrollIntoView(int id) {
    window().ScrollIntoView(id);
}

void CDialogEx::ShowGuidance(int id) {
    window().ShowGuidance(id, guidance_[id]);
}

void CDialogEx::DropFilledMark(int id) {
    if (HasRequiredMark(id) && !GetWindowText(id).empty()) SetRequiredMark(id, false);
}

void CDialogEx::SetFieldAdvice(int id, const std::string& advice) {
    window().SetFieldAdvice(id, advice);
}

bool CDialogEx::Dispatch(Notify code, int id) {
    bool ran = false;
    for (const EventEntry& entry : GetMessageMap()) {
        if (entry.code == code && entry.id == id) {
            ActionScope action(actions_, this);
            entry.handler(*this);
            ran = true;
            break;
        }
    }
    if (code == Notify::EnChange) DropFilledMark(id);
    if (code != Notify::BnClicked && window_ != nullptr) Notified(code, id);
    return ran;
}

void CDialogEx::Command(int id) {
    ActionScope action(actions_, this);
    if (Dispatch(Notify::BnClicked, id)) return;
    if (id == IDOK || id == IDCANCEL) EndDialog(id);
}

DialogWindow& CDialogEx::window() const {
    assert(window_ != nullptr && "control access outside the modal run");
    return *window_;
}

void SetApplicationName(const std::string& programPath) {
    const auto slash = programPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    applicationName = name;
}

const std::string& ApplicationName() {
    return applicationName;
}

}  // namespace quarnet
