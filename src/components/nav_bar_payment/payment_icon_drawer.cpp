/*
 * Builds the payment icons as SVG text: each method supplies its shapes and paymentIcon wraps them
 * in a shared root with a 100 by 100 view box. The {STROKE_WIDTH} and {FILL_COLOR} tokens stay in
 * the returned text, so whoever draws it has to replace them first.
 */
#include "components/nav_bar_payment/payment_icon_drawer.h"

namespace pdv {

namespace {

// The root's fill of none is inherited, so a shape without its own fill, such as the circle in
// dinheiro, is drawn as an outline. The body is inserted unescaped and must be well-formed markup.
QString paymentIcon(const char *body) {
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" fill="none">)")
           + QString::fromUtf8(body) + QStringLiteral("</svg>");
}

} // namespace

QString PaymentIconDrawer::taxas() {
    return paymentIcon(R"(<g stroke="currentColor" stroke-width="{STROKE_WIDTH}" stroke-linecap="round" )"
                       R"(stroke-linejoin="round"><path d="M28 4 H72 V94 L64 88 L57 94 L50 88 L43 94 L36 88 L28 94 Z" )"
                       R"(fill="{FILL_COLOR}"/><path d="M38 22 H62 M38 36 H62 M38 50 H62 M38 64 H54"/></g>)");
}

// Holds no {FILL_COLOR} because open straight lines enclose no area.
QString PaymentIconDrawer::descontoAcrescimo() {
    return paymentIcon(R"(<g stroke="currentColor" stroke-width="{STROKE_WIDTH}" stroke-linecap="round">)"
                       R"(<path d="M50 12 V48 M32 30 H68 M32 78 H68"/></g>)");
}

QString PaymentIconDrawer::dinheiro() {
    return paymentIcon(R"(<g stroke="currentColor" stroke-width="{STROKE_WIDTH}" stroke-linejoin="round">)"
                       R"(<rect x="8" y="26" width="84" height="48" rx="6" fill="{FILL_COLOR}"/>)"
                       R"(<circle cx="50" cy="50" r="11"/><path d="M20 40 V60 M80 40 V60" stroke-linecap="round"/></g>)");
}

// Two diamonds centred on 50,50: the outer reaches 42 units each way, the inner 20.
QString PaymentIconDrawer::pix() {
    return paymentIcon(R"(<g stroke="currentColor" stroke-width="{STROKE_WIDTH}" stroke-linejoin="round">)"
                       R"(<path d="M50 8 L92 50 L50 92 L8 50 Z" fill="{FILL_COLOR}"/>)"
                       R"(<path d="M50 30 L70 50 L50 70 L30 50 Z"/></g>)");
}

QString PaymentIconDrawer::cartao() {
    return paymentIcon(R"(<g stroke="currentColor" stroke-width="{STROKE_WIDTH}" stroke-linecap="round">)"
                       R"(<rect x="8" y="22" width="84" height="56" rx="8" fill="{FILL_COLOR}"/>)"
                       R"(<path d="M8 40 H92 M22 62 H42"/></g>)");
}

// The last path's fill colours just the blade, down to y 56; the handle below is a bare line.
QString PaymentIconDrawer::vale() {
    return paymentIcon(R"(<g stroke="currentColor" stroke-width="{STROKE_WIDTH}" stroke-linecap="round" )"
                       R"(stroke-linejoin="round"><path d="M24 10 V34 Q24 44 32 44 Q40 44 40 34 V10 M32 10 V90"/>)"
                       R"(<path d="M68 90 V10 Q82 24 80 56 H68" fill="{FILL_COLOR}"/></g>)");
}

} // namespace pdv
