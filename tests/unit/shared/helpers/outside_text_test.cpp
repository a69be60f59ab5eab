#include "shared/helpers/outside_text.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(OutsideText, namesAreCutAtFiveHundredAndOtherTextsAtTwoThousandWithAnEllipsis) {
    const struct {
        const char *chave;
        qsizetype limite;
    } chaves[] = {{"nome", 500},          {"nomeProduto", 500},   {"nome_fantasia", 500}, {"razao_social", 500},
                  {"descricao", 500},     {"identificacao", 500}, {"abertoPorNome", 500}, {"observacao", 2000},
                  {"motivoRemocao", 2000}, {"id", 2000}};
    for (const auto &c : chaves) {
        SCOPED_TRACE(c.chave);
        const QString chave = QString::fromLatin1(c.chave);
        EXPECT_EQ(outsideTextLimit(chave), c.limite);
        EXPECT_EQ(outsideText(QString(c.limite, u'a'), chave), QString(c.limite, u'a'));
        EXPECT_EQ(outsideText(QString(c.limite + 1, u'a'), chave), QString(c.limite, u'a') + QChar(0x2026));
    }
    // A character of two units across the cut goes whole.
    const QString pizza = QString::fromUtf8("\xF0\x9F\x8D\x95");
    EXPECT_EQ(cutText(QString(4, u'a') + pizza + QStringLiteral("b"), 5), QString(4, u'a') + QChar(0x2026));
    EXPECT_EQ(cutText(QStringLiteral("abc"), 0), QStringLiteral("abc"));
}

TEST(OutsideText, theUtf8SizeIsCountedWithoutConverting) {
    for (const QString &texto : {QString(), QStringLiteral("Suco"), QStringLiteral("Açaí"), QStringLiteral("€ 5"),
                                 QString::fromUtf8("\xF0\x9F\x8D\x95 pizza")}) {
        EXPECT_EQ(utf8Size(texto), texto.toUtf8().size()) << texto.toStdString();
    }
}

} // namespace
} // namespace pdv
