#include "platform/qt/DialogUnits.h"

#include <QFontMetrics>
#include <QStringList>
#include <string_view>

namespace quarnet {

QFont DialogFont(const DialogResource& resource) {
    const std::string_view name = resource.font ? resource.font : "";
    QFont font;
    if (name.empty() || name.starts_with("MS Shell Dlg")) {
        font.setFamilies(QStringList{QStringLiteral("Noto Sans CJK SC"),
                                     QStringLiteral("Source Han Sans SC"),
                                     QStringLiteral("WenQuanYi Micro Hei")});
    } else {
        font.setFamily(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(resource.pointSize > 0 ? resource.pointSize : 8);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

int DialogUnits::Scale(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = product >= 0 ? denominator / 2 : -denominator / 2;
    return static_cast<int>((product + half) / denominator);
}

QRect DialogUnits::Rect(const ControlDef& control) const {
    return {X(control.x), Y(control.y), X(control.cx), Y(control.cy)};
}

QSize DialogUnits::Size(const DialogResource& resource) const {
    return {X(resource.cx), Y(resource.cy)};
}

}  // namespace quarnet
