#include "platform/win32/DialogTemplate.h"

#include <string>

#include "text/TextCodec.h"

namespace quarnet {
namespace {

// Predefined window classes by ordinal, as in a compiled dialog resource.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

class Writer {
  public:
    explicit Writer(std::vector<WORD>& words) : words_(words) {}

    void Word(WORD w) { words_.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Short(short s) { Word(static_cast<WORD>(s)); }
    void Text(std::u16string_view text) {
        for (char16_t c : text) Word(static_cast<WORD>(c));
        Word(0);
    }
    void AlignDword() {
        if (words_.size() % 2 != 0) Word(0);
    }

  private:
    std::vector<WORD>& words_;
};

std::u16string Utf16(const char* gbk) {
    return gbk ? GbkToUtf16(gbk) : std::u16string();
}

void WriteClass(Writer& out, ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
            return out.Dword(MAKELONG(0xFFFF, kButtonClass));
        case ControlKind::Edit:
            return out.Dword(MAKELONG(0xFFFF, kEditClass));
        case ControlKind::Label:
            return out.Dword(MAKELONG(0xFFFF, kStaticClass));
        case ControlKind::DatePicker:
            return out.Text(u"SysDateTimePick32");
    }
}

void WriteHeader(Writer& out, const DialogResource& resource) {
    out.Word(1);       // dlgVer
    out.Word(0xFFFF);  // signature of the extended format
    out.Dword(0);      // helpID
    out.Dword(0);      // exStyle
    out.Dword(resource.style | DS_SETFONT | DS_CENTER);
    out.Word(static_cast<WORD>(resource.controls.size()));
    out.Short(0);
    out.Short(0);
    out.Short(resource.cx);
    out.Short(resource.cy);
    out.Word(0);  // no menu
    out.Word(0);  // the dialog class
    out.Text(Utf16(resource.caption));
    out.Word(static_cast<WORD>(resource.pointSize));
    out.Word(FW_NORMAL);
    out.Word(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, charset
    out.Text(Utf16(resource.font));
}

void WriteItem(Writer& out, const ControlDef& control) {
    out.AlignDword();
    out.Dword(0);  // helpID
    out.Dword(0);  // exStyle
    out.Dword(control.style);
    out.Short(control.x);
    out.Short(control.y);
    out.Short(control.cx);
    out.Short(control.cy);
    out.Dword(static_cast<DWORD>(control.id));
    WriteClass(out, control.kind);
    out.Text(Utf16(control.text));
    out.Word(0);  // no creation data
}

}  // namespace

DialogTemplate::DialogTemplate(const DialogResource& resource) {
    Writer out(words_);
    WriteHeader(out, resource);
    for (const ControlDef* control : CreationOrder(resource)) WriteItem(out, *control);
}

}  // namespace quarnet
