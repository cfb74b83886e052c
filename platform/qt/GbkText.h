// A control's text as the widgets hold it (characters) and as the dialogs
// read it (GBK bytes). Each character keeps the bytes it came from, so a
// stored value that is not valid GBK goes back unchanged unless edited.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

class GbkText {
  public:
    // In a multi-line control a line break is one character that is CR LF
    // in the bytes; elsewhere a new line break character stays a single LF.
    enum class Breaks { Lf, CrLf };

    explicit GbkText(Breaks breaks = Breaks::Lf) : breaks_(breaks) {}

    // A CR LF pair is one character, shown as LF; a byte that is no GBK
    // character is one character of its own, shown as U+FFFD.
    static GbkText FromBytes(std::string_view gbk, Breaks breaks = Breaks::Lf);

    const QString& Chars() const { return chars_; }
    std::string Bytes() const;

    // The text after an edit that turned Chars() into `chars`: characters
    // before and after the changed span keep their bytes. nullopt when a new
    // character has no GBK form; nothing is ever replaced by "?".
    std::optional<GbkText> Edited(const QString& chars) const;

  private:
    static std::optional<std::vector<std::string>> Encode(const QString& chars, Breaks breaks);

    Breaks breaks_;
    QString chars_;
    std::vector<std::string> units_;  // the bytes of each character
};

}  // namespace quarnet
