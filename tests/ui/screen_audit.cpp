#include "ui/screen_audit.h"

#include <QHash>
#include <QImage>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace pdv::test {

namespace {

// An item as drawn: in paint order, with the opacity it gets from its ancestors and the part of it that
// its clipping ancestors and the window leave visible.
struct Painted {
    QQuickItem *item;
    qreal opacity;
    QRectF visible;
    // Where it is drawn, the window's edges aside: what its clipping ancestors leave of it.
    QRectF drawn;
    bool inOverlay;
};

constexpr qreal kUnbounded = 1e7;

void collect(QQuickItem *item, qreal parentOpacity, const QRectF &window, const QRectF &clip, bool inOverlay,
             std::vector<Painted> &out) {
    if (!item->isVisible()) return;
    const qreal opacity = parentOpacity * item->opacity();
    if (opacity < 0.01) return;
    inOverlay = inOverlay || item->inherits("QQuickOverlay");
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF drawn = scene & clip;
    const QRectF childClip = item->clip() ? drawn : clip;
    QList<QQuickItem *> children = item->childItems();
    // Children with a negative z are drawn under their parent; the rest over it, by z, then in order.
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    auto child = children.cbegin();
    for (; child != children.cend() && (*child)->z() < 0; ++child) collect(*child, opacity, window, childClip, inOverlay, out);
    out.push_back({item, opacity, drawn & window, drawn, inOverlay});
    for (; child != children.cend(); ++child) collect(*child, opacity, window, childClip, inOverlay, out);
}

bool isInside(const QQuickItem *item, const QQuickItem *ancestor) {
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (up == ancestor) return true;
    }
    return false;
}

bool isText(const QQuickItem *item) {
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

QString typeName(const QObject *object) {
    // A QML type made from another carries one suffix per level ("TextField_QMLTYPE_168_QML_170").
    static const QRegularExpression qmlSuffix(QStringLiteral("_QML(TYPE)?_\\d+.*$"));
    return QString::fromLatin1(object->metaObject()->className()).remove(qmlSuffix);
}

QString nameOf(const QQuickItem *item) {
    const QString own = item->objectName().isEmpty() ? typeName(item) : item->objectName();
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->objectName().isEmpty()) return up->objectName() + QLatin1Char('/') + own;
    }
    return own;
}

// What the item shows, as plain text: a password field shows its mask, rich text loses its markup.
QString shownText(const QQuickItem *item) {
    QString text = item->property(item->inherits("QQuickTextInput") ? "displayText" : "text").toString();
    if (item->property("textFormat").toInt() != 0 && Qt::mightBeRichText(text)) {
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    }
    return text.trimmed();
}

// An icon font's glyph: every character in a private use area.
bool isGlyph(const QString &text) {
    for (const uint c : text.toUcs4()) {
        if (!((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000)) return false;
    }
    return true;
}

QColor blend(const QColor &over, qreal alpha, const QColor &under) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    return QColor::fromRgbF(float(over.redF() * alpha + under.redF() * (1 - alpha)),
                            float(over.greenF() * alpha + under.greenF() * (1 - alpha)),
                            float(over.blueF() * alpha + under.blueF() * (1 - alpha)));
}

// The mean colour of the picture under `area` (scene coordinates), as the image stretches it over its
// item; none when the picture can't be read.
std::optional<QColor> imageColourUnder(const QQuickItem *image, const QRectF &area) {
    const QUrl source = image->property("source").toUrl();
    if (source.isEmpty()) return std::nullopt;
    const QString path = source.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + source.path() : source.toLocalFile();
    static QHash<QString, QImage> cache;
    auto found = cache.find(path);
    if (found == cache.end()) found = cache.insert(path, QImage(path).convertToFormat(QImage::Format_ARGB32));
    const QImage &picture = *found;
    if (picture.isNull() || image->width() <= 0 || image->height() <= 0) return std::nullopt;
    const QRectF local = image->mapRectFromScene(area) & QRectF(0, 0, image->width(), image->height());
    if (local.isEmpty()) return std::nullopt;
    const double sx = picture.width() / image->width();
    const double sy = picture.height() / image->height();
    double r = 0, g = 0, b = 0, a = 0;
    int n = 0;
    constexpr int kSteps = 12;
    for (int i = 0; i < kSteps; ++i) {
        for (int j = 0; j < kSteps; ++j) {
            const int x = std::clamp(int((local.left() + local.width() * (i + 0.5) / kSteps) * sx), 0, picture.width() - 1);
            const int y = std::clamp(int((local.top() + local.height() * (j + 0.5) / kSteps) * sy), 0, picture.height() - 1);
            const QColor c = picture.pixelColor(x, y);
            r += c.redF() * c.alphaF();
            g += c.greenF() * c.alphaF();
            b += c.blueF() * c.alphaF();
            a += c.alphaF();
            ++n;
        }
    }
    if (a <= 0) return QColor(0, 0, 0, 0);
    return QColor::fromRgbF(float(r / a), float(g / a), float(b / a), float(a / n));
}

struct Layer {
    QColor colour;
    qreal alpha;
};

// The colour behind the text at `at`: the rectangles and pictures drawn before it there, down to the first
// opaque one, over the theme's background. None when something of unknown colour lies in between.
std::optional<QColor> colourBehind(const std::vector<Painted> &painted, size_t index, const QRectF &area,
                                   const QColor &background) {
    const QPointF at = area.center();
    std::vector<Layer> layers;
    for (size_t j = index; j-- > 0;) {
        const Painted &p = painted[j];
        if (!p.visible.contains(at)) continue;
        std::optional<QColor> colour;
        if (p.item->inherits("QQuickRectangle")) {
            // A gradient's colours are not its `color`: what it shows under the text is not known here.
            const QVariant gradient = p.item->property("gradient");
            const QJSValue script = gradient.value<QJSValue>();
            if (!script.isUndefined() && !script.isNull()) return std::nullopt;
            colour = p.item->property("color").value<QColor>();
        } else if (p.item->inherits("QQuickImage")) {
            colour = imageColourUnder(p.item, area & p.visible);
            if (!colour) return std::nullopt;
        } else if (p.item->inherits("QQuickShape")) {
            // A shape fills its paths, not its box: whether the text lies on a path is not known here (the
            // pie's titles are read against their pixels by the overview's own test).
            return std::nullopt;
        } else {
            continue;
        }
        const qreal alpha = colour->alphaF() * p.opacity;
        if (alpha < 0.004) continue;
        layers.push_back({*colour, alpha});
        if (alpha >= 0.99) break;
    }
    QColor behind = background;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) behind = blend(layer->colour, layer->alpha, behind);
    return behind;
}

// Covered by an opaque rectangle drawn after it: nobody sees it.
bool hidden(const std::vector<Painted> &painted, size_t index, const QPointF &at) {
    for (size_t j = index + 1; j < painted.size(); ++j) {
        const Painted &p = painted[j];
        if (!p.item->inherits("QQuickRectangle") || !p.visible.contains(at)) continue;
        if (p.item->property("color").value<QColor>().alphaF() * p.opacity >= 0.99) return true;
    }
    return false;
}

bool isUuid(const QString &text) {
    static const QRegularExpression uuid(
        QStringLiteral("^\\{?[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}?$"),
        QRegularExpression::CaseInsensitiveOption);
    return uuid.match(text).hasMatch();
}

// A text that states an amount of money or a quantity: it carries "R$", is a bare number (with a unit),
// names an amount before a number, or sits in an item named for an amount.
bool isMoneyOrQuantity(const QString &text, const QQuickItem *item) {
    if (text.contains(QLatin1String("R$"))) return true;
    // A version ("0.1.0") or an address ("127.0.0.1"): points between groups that are not thousands.
    static const QRegularExpression dottedName(QStringLiteral("^\\d+(\\.\\d+){2,}(:\\d+)?$"));
    static const QRegularExpression thousands(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    if (dottedName.match(text).hasMatch() && !thousands.match(text).hasMatch()) return false;
    static const QRegularExpression digit(QStringLiteral("\\d"));
    if (!text.contains(digit)) return false;
    static const QRegularExpression bareNumber(QStringLiteral("^[-+]?\\s*\\d[\\d.,]*\\s*(x|%|un|kg|g|ml|l)?$"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (bareNumber.match(text).hasMatch()) return true;
    static const QRegularExpression amountWord(
        QStringLiteral("(valor|pre[cç]o|total|troco|saldo|desconto|acr[eé]scimo|taxa|quantidade|qtd|pagar|pago)\\w*"
                       "\\s*:?\\s*(R\\$)?\\s*[-+]?\\d"),
        QRegularExpression::CaseInsensitiveOption);
    if (amountWord.match(text).hasMatch()) return true;
    static const QRegularExpression amountName(
        QStringLiteral("valor|preco|total|troco|saldo|desconto|acrescimo|taxa|quantidade|qtd|pagar|amount|price"),
        QRegularExpression::CaseInsensitiveOption);
    int named = 0;
    for (const QQuickItem *up = item; up && named < 2; up = up->parentItem()) {
        if (up->objectName().isEmpty()) continue;
        if (amountName.match(up->objectName()).hasMatch()) return true;
        ++named;
    }
    return false;
}

// What is wrong with a money or quantity text's form; empty when it is Brazilian.
QString numberFormFault(const QString &text) {
    // "99.0", "1.0x", "12.50": a point before one, two or four and more digits is a decimal point. Before
    // exactly three it groups thousands ("1.234,56").
    static const QRegularExpression dotted(QStringLiteral("(?<![\\d.,])\\d+\\.(\\d{1,2}|\\d{4,})(?!\\d)"));
    if (const auto m = dotted.match(text); m.hasMatch()) return QStringLiteral("decimal com ponto \"%1\"").arg(m.captured());
    static const QRegularExpression english(
        QStringLiteral("\\b(value|price|amount|quantity|qty|change|paid|discount|fee|null|undefined|nan|infinity|true|false)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = english.match(text); m.hasMatch()) return QStringLiteral("palavra em inglês \"%1\"").arg(m.captured());
    return {};
}

QString firstNamed(QQuickItem *item) {
    QList<QQuickItem *> queue{item};
    while (!queue.isEmpty()) {
        QQuickItem *next = queue.takeFirst();
        if (!next->objectName().isEmpty()) return next->objectName();
        queue += next->childItems();
    }
    return typeName(item);
}

QString firstText(QQuickItem *item) {
    if (!item->isVisible()) return {};
    if (isText(item)) {
        if (const QString text = shownText(item); !text.isEmpty() && !isGlyph(text)) return text;
    }
    for (QQuickItem *child : item->childItems()) {
        if (const QString text = firstText(child); !text.isEmpty()) return text;
    }
    return {};
}

QString colourName(const QColor &c) {
    return c.name(QColor::HexRgb);
}

QString ratioText(double ratio) {
    return QString::number(ratio, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The texts of a drop-down's options as its menu would show them, read without opening it.
QStringList optionTexts(const QQuickItem *item) {
    QStringList texts;
    if (item->inherits("QQuickComboBox")) {
        const int count = item->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QString text;
            QMetaObject::invokeMethod(const_cast<QQuickItem *>(item), "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
            texts << text;
        }
    }
    for (QObject *child : item->children()) {
        if (!child->inherits("pdv::DropDownState")) continue;
        for (const QString &option : child->property("options").toStringList()) {
            QString label;
            QMetaObject::invokeMethod(child, "labelOf", Q_RETURN_ARG(QString, label), Q_ARG(QString, option));
            texts << label;
        }
    }
    return texts;
}

} // namespace

QString auditName(const QQuickItem *item) { return nameOf(item); }

QString kindName(AuditFinding::Kind kind) {
    switch (kind) {
    case AuditFinding::Kind::Contrast: return QStringLiteral("contraste");
    case AuditFinding::Kind::OutsideWindow: return QStringLiteral("fora da janela");
    case AuditFinding::Kind::NumberForm: return QStringLiteral("número");
    case AuditFinding::Kind::RawId: return QStringLiteral("id");
    case AuditFinding::Kind::Unreached: return QStringLiteral("sem Tab");
    case AuditFinding::Kind::NoRing: return QStringLiteral("sem anel");
    case AuditFinding::Kind::RingContrast: return QStringLiteral("anel sem contraste");
    case AuditFinding::Kind::KeyUnderDialog: return QStringLiteral("tecla sob o diálogo");
    case AuditFinding::Kind::HiddenStop: return QStringLiteral("foco escondido");
    case AuditFinding::Kind::OutOfSight: return QStringLiteral("foco fora de vista");
    case AuditFinding::Kind::OutOfOrder: return QStringLiteral("fora de ordem");
    }
    return {};
}

QString describe(const AuditFinding &f) {
    return QStringLiteral("%1: %2 \"%3\": %4").arg(kindName(f.kind), f.item, f.text, f.detail);
}

double contrastRatio(const QColor &a, const QColor &b) {
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<AuditFinding> auditWindow(QQuickWindow *window, const AuditOptions &options) {
    QList<AuditFinding> findings;
    if (!window) return findings;
    QQuickItem *root = window->contentItem();
    while (root->parentItem()) root = root->parentItem();
    const QRectF windowRect(0, 0, window->width(), window->height());
    std::vector<Painted> painted;
    collect(root, 1.0, windowRect, QRectF(-kUnbounded, -kUnbounded, 2 * kUnbounded, 2 * kUnbounded), false, painted);

    const auto add = [&findings](AuditFinding f) {
        for (const AuditFinding &seen : findings) {
            if (seen.kind == f.kind && seen.item == f.item && seen.text == f.text) return;
        }
        findings << std::move(f);
    };

    // A modal popup dims the page: only the popups are read then.
    bool modal = false;
    for (const Painted &p : painted) {
        if (p.item->parentItem() && p.item->parentItem()->inherits("QQuickOverlay") && !p.item->inherits("QQuickPopupItem")) {
            modal = true;
        }
    }

    for (size_t i = 0; i < painted.size(); ++i) {
        const Painted &p = painted[i];
        if (modal && !p.inOverlay) continue;
        QQuickItem *item = p.item;

        if (item->inherits("QQuickPopupItem")) {
            // The popup and whatever of its content spills past it.
            QRectF bounds = p.drawn;
            // The part that runs out furthest, named so that it can be found.
            const auto overrun = [&windowRect](const QRectF &r) {
                return std::max({-r.left(), -r.top(), r.right() - windowRect.right(), r.bottom() - windowRect.bottom()});
            };
            const Painted *furthest = nullptr;
            for (const Painted &inner : painted) {
                // A container that draws nothing (a row, a touch area) shows nothing past the edge, nor does a
                // shadow's effect, whose box is padded far beyond the few pixels it darkens.
                if (inner.item == item || inner.drawn.isEmpty() || !isInside(inner.item, item) ||
                    !(inner.item->flags() & QQuickItem::ItemHasContents) ||
                    inner.item->inherits("QQuickShaderEffectSource") || inner.item->inherits("QQuickShaderEffect")) {
                    continue;
                }
                bounds |= inner.drawn;
                if (!furthest || overrun(inner.drawn) > overrun(furthest->drawn)) furthest = &inner;
            }
            if (overrun(bounds) > 0.5) {
                QString detail = QStringLiteral("ocupa %1,%2 %3×%4 numa janela de %5×%6")
                                     .arg(bounds.x()).arg(bounds.y()).arg(bounds.width()).arg(bounds.height())
                                     .arg(windowRect.width()).arg(windowRect.height());
                if (furthest && overrun(furthest->drawn) > overrun(p.drawn)) {
                    const QRectF r = furthest->drawn;
                    detail += QStringLiteral("; %1 em %2,%3 %4×%5")
                                  .arg(nameOf(furthest->item)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
                }
                add({AuditFinding::Kind::OutsideWindow, firstNamed(item), firstText(item), detail});
            }
        }

        for (const QString &option : optionTexts(item)) {
            if (isUuid(option.trimmed())) {
                add({AuditFinding::Kind::RawId, nameOf(item), option, QStringLiteral("opção da lista mostra um id")});
            }
        }

        if (!isText(item) || p.visible.isEmpty()) continue;
        const QString text = shownText(item);
        if (text.isEmpty() || hidden(painted, i, p.visible.center())) continue;
        const QString name = nameOf(item);

        if (isUuid(text)) add({AuditFinding::Kind::RawId, name, text, QStringLiteral("mostra um id")});
        if (isMoneyOrQuantity(text, item)) {
            if (const QString fault = numberFormFault(text); !fault.isEmpty()) {
                add({AuditFinding::Kind::NumberForm, name, text, fault});
            }
        }

        // A disabled control's text is meant to recede.
        if (!item->isEnabled()) continue;
        const QColor colour = item->property("color").value<QColor>();
        const qreal alpha = colour.alphaF() * p.opacity;
        // An icon drawn translucent on purpose is a watermark, not something to read.
        if (isGlyph(text) && alpha < 0.5) continue;
        const std::optional<QColor> behind = colourBehind(painted, i, p.visible, options.background);
        if (!behind) continue;
        const QColor shown = blend(colour, alpha, *behind);
        const double ratio = contrastRatio(shown, *behind);
        if (ratio < 3.0) {
            add({AuditFinding::Kind::Contrast, name, text,
                 QStringLiteral("contraste %1:1 (%2 sobre %3)").arg(ratioText(ratio), colourName(shown), colourName(*behind))});
        }
    }
    return findings;
}

} // namespace pdv::test
