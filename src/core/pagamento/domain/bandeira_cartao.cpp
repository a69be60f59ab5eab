/*
 * Resolves card brands from two kinds of text: the two-character table code and the free wording
 * of a card terminal. One table of pairs serves both directions of the code: it is scanned to
 * write a code and turned into a hash to read one. Terminal wording is normalised first, then
 * looked up among exact aliases, and only then tried against looser patterns. Both readings end in
 * outros when nothing matches, so an unfamiliar brand doesn't stop a payment from being read.
 */
#include "core/pagamento/domain/bandeira_cartao.h"

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace pdv {

namespace {

using Marca = BandeirasDisponiveis;

// The codes are explicit and don't follow from the enum's values: visa is 0 in the enum and "01"
// here, outros is 27 and "99". A brand added to the enum also needs a pair here, or codigo writes
// it as "99" and it reads back as outros.
constexpr std::array<std::pair<Marca, const char *>, 28> kCodigos{{
    {Marca::visa, "01"},        {Marca::mastercard, "02"}, {Marca::americanExpress, "03"}, {Marca::sorocred, "04"},
    {Marca::dinersClub, "05"},  {Marca::elo, "06"},        {Marca::hipercard, "07"},       {Marca::aura, "08"},
    {Marca::cabal, "09"},       {Marca::alelo, "10"},      {Marca::banesCard, "11"},       {Marca::calcard, "12"},
    {Marca::credz, "13"},       {Marca::discover, "14"},   {Marca::goodcard, "15"},        {Marca::greencard, "16"},
    {Marca::hiper, "17"},       {Marca::jcb, "18"},        {Marca::mais, "19"},            {Marca::maxvan, "20"},
    {Marca::policard, "21"},    {Marca::redeCompras, "22"}, {Marca::sodexo, "23"},         {Marca::valeCard, "24"},
    {Marca::verocheque, "25"},  {Marca::vr, "26"},         {Marca::ticket, "27"},          {Marca::outros, "99"},
}};

// The map is built on the first call and shared by later ones; C++ makes the initialisation of a
// local static thread-safe.
const QHash<QString, Marca> &porCodigo() {
    static const QHash<QString, Marca> map = [] {
        QHash<QString, Marca> out;
        for (const auto &[bandeira, cod] : kCodigos) out.insert(QString::fromLatin1(cod), bandeira);
        return out;
    }();
    return map;
}

const QHash<QString, Marca> &porApelido() {
    static const QHash<QString, Marca> map = [] {
        const std::initializer_list<std::pair<const char *, Marca>> apelidos{
            {"VISA", Marca::visa},           {"VISAELECTRON", Marca::visa},      {"ELECTRON", Marca::visa},
            {"MASTERCARD", Marca::mastercard}, {"MASTER", Marca::mastercard},    {"MC", Marca::mastercard},
            {"MAESTRO", Marca::mastercard},  {"AMEX", Marca::americanExpress},   {"AMERICANEXPRESS", Marca::americanExpress},
            {"DINERS", Marca::dinersClub},   {"DINERSCLUB", Marca::dinersClub},  {"HIPERCARD", Marca::hipercard},
            {"HIPER", Marca::hiper},         {"ELO", Marca::elo},                {"JCB", Marca::jcb},
            {"DISCOVER", Marca::discover},   {"CABAL", Marca::cabal},            {"AURA", Marca::aura},
            {"ALELO", Marca::alelo},         {"VR", Marca::vr},                  {"TICKET", Marca::ticket},
            {"SODEXO", Marca::sodexo},       {"CREDZ", Marca::credz},            {"MAIS", Marca::mais},
            {"MAXVAN", Marca::maxvan},       {"BANESCARD", Marca::banesCard},    {"CALCARD", Marca::calcard},
            {"GOODCARD", Marca::goodcard},   {"GREENCARD", Marca::greencard},    {"POLICARD", Marca::policard},
            {"VALECARD", Marca::valeCard},   {"REDECOMPRAS", Marca::redeCompras}, {"VEROCHEQUE", Marca::verocheque},
        };
        QHash<QString, Marca> out;
        for (const auto &[apelido, bandeira] : apelidos) out.insert(QString::fromLatin1(apelido), bandeira);
        return out;
    }();
    return map;
}

// The words go before the alias lookup, so "Hipercard" is read as HIPER and goodcard, greencard, banesCard,
// calcard, policard and valeCard as outros. That reading is settled: keep it.
QString normalizado(const QString &texto) {
    QString out = texto.trimmed().toUpper();
    // Separators go before the words, so a word split by one is still recognised: "NET-WORK"
    // becomes NETWORK and is then dropped.
    out.remove(QRegularExpression(QStringLiteral("[ _\\-./()]")));
    // "MASTERCARD_CREDIT" gets here as MASTERCARDCREDIT, loses CREDIT and then CARD, and leaves
    // MASTER, which is an alias.
    for (const char *palavra : {"CREDIT", "DEBIT", "CARD", "NETWORK"}) out.remove(QString::fromLatin1(palavra));
    return out;
}

} // namespace

QString codigo(BandeirasDisponiveis bandeira) {
    for (const auto &[b, cod] : kCodigos) {
        if (b == bandeira) return QString::fromLatin1(cod);
    }
    return QStringLiteral("99");
}

BandeiraCartao BandeiraCartao::fromCodigo(const QString &codigo) {
    // The keys have two characters and only outer spaces are trimmed, so " 01 " gives visa while
    // "1" gives outros.
    return BandeiraCartao(porCodigo().value(codigo.trimmed(), Marca::outros));
}

BandeiraCartao BandeiraCartao::fromSdk(const QString &texto) {
    if (texto.trimmed().isEmpty()) return BandeiraCartao();
    const QString n = normalizado(texto);
    // Both calls return the same static map, which is what makes comparing this iterator with
    // constEnd valid.
    const auto apelido = porApelido().constFind(n);
    if (apelido != porApelido().constEnd()) return BandeiraCartao(*apelido);
    const auto has = [&n](const char *parte) { return n.contains(QLatin1String(parte)); };
    // The patterns catch what whole-text aliases miss: "Visa Credito" normalises to VISAO, which
    // is no alias but contains VISA. The first match wins, so a text holding both VISA and ELO is
    // read as visa.
    if (has("VISA")) return BandeiraCartao(Marca::visa);
    if (n.startsWith(QLatin1String("MASTER")) || has("MAESTRO") || n == QLatin1String("MC")) {
        return BandeiraCartao(Marca::mastercard);
    }
    if (has("AMEX") || has("AMERICANEXPRESS")) return BandeiraCartao(Marca::americanExpress);
    if (has("DINERS")) return BandeiraCartao(Marca::dinersClub);
    if (has("ELO")) return BandeiraCartao(Marca::elo);
    if (has("HIPERCARD")) return BandeiraCartao(Marca::hipercard);
    if (n == QLatin1String("HIPER")) return BandeiraCartao(Marca::hiper);
    if (has("DISCOVER")) return BandeiraCartao(Marca::discover);
    if (has("JCB")) return BandeiraCartao(Marca::jcb);
    if (has("CABAL")) return BandeiraCartao(Marca::cabal);
    return BandeiraCartao();
}

} // namespace pdv
