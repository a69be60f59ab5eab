/*
 * Checks how a printer's settings are validated, created from a form, read from a stored record
 * and written back. Most tests are tables of cases: each starts from a valid form or record,
 * changes some fields and compares the message of the validation error, which also pins the order
 * of the checks. The clock and the internal code are passed in, so created entities are
 * repeatable; one test leaves the code out to see the generated one. The form and the stored
 * record follow different rules on order and on missing values, and the tests for both have to be
 * read side by side before either path is changed.
 */
#include "backend/schema/structs/terminal_config_structs.h"
#include "core/print/domain/entities/impressora_entity.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <QSet>
#include <QUuid>
#include <gtest/gtest.h>

#include <unordered_set>

namespace pdv::impressora_entity_test {
namespace {

/// The message of the ValidationDomainError that `work` throws; empty when it throws none.
template <class Work> QString validationMessage(Work &&work) {
    // Only ValidationDomainError is caught; an exception of another type escapes and fails the
    // test. An empty result therefore stands for "accepted" in the case tables.
    try {
        work();
    } catch (const ValidationDomainError &e) {
        return e.message();
    }
    return {};
}

// A form that passes all the checks. Cases change a copy of it, so the error they get comes from
// the changed fields alone.
ImpressoraEntityInput formInput() {
    return ImpressoraEntityInput{
        .ativo = true,
        .id = QStringLiteral("imp-1"),
        .imprimirSenha = true,
        .ip = QStringLiteral("192.168.0.50"),
        .modelo = QStringLiteral("generico"),
        .modoFicha = false,
        .nome = QStringLiteral("Cozinha"),
        .porta = QStringLiteral("9100"),
        .tipoConexao = QStringLiteral("ethernet"),
        .windowsPrinterName = std::nullopt,
    };
}

// Takes the place of the random code source, so a test can compare the internal code exactly.
QString fixedCode() { return QStringLiteral("QWERTY"); }

TEST(EthernetConnection, acceptsOnlyDottedIpv4AndAPortFrom1To65535) {
    struct Case {
        QString ip;
        QString porta;
        QString error;   // empty: accepted
    };
    // Leading zeros are accepted in both parts, while signs, blanks and hexadecimal are not. The
    // 20-digit port checks that a number too large for an integer is refused rather than wrapped
    // into the valid range. The address with a final newline matters if a regular expression does
    // the matching: a bare "$" also matches just before such a newline.
    const std::vector<Case> cases = {
        {QStringLiteral("10.0.0.5"), QStringLiteral("9100"), {}},
        {QStringLiteral("255.255.255.255"), QStringLiteral("65535"), {}},
        {QStringLiteral("010.000.000.001"), QStringLiteral("1"), {}},
        {QStringLiteral("127.0.0.1"), QStringLiteral("09100"), {}},
        {QStringLiteral("10.0.0.256"), QStringLiteral("9100"), QStringLiteral("IP inválido")},
        {QStringLiteral("10.0.5"), QStringLiteral("9100"), QStringLiteral("IP inválido")},
        {QStringLiteral("10.0.0.5.1"), QStringLiteral("9100"), QStringLiteral("IP inválido")},
        {QStringLiteral(" 10.0.0.5 "), QStringLiteral("9100"), QStringLiteral("IP inválido")},   // not trimmed here
        {QStringLiteral("10.0.0.5\n"), QStringLiteral("9100"), QStringLiteral("IP inválido")},
        {QStringLiteral("1000.0.0.5"), QStringLiteral("9100"), QStringLiteral("IP inválido")},
        {QStringLiteral("impressora.local"), QStringLiteral("9100"), QStringLiteral("IP inválido")},
        {QString(), QStringLiteral("9100"), QStringLiteral("IP inválido")},
        {QStringLiteral("10.0.0.5"), QStringLiteral("0"), QStringLiteral("Porta inválida")},
        {QStringLiteral("10.0.0.5"), QStringLiteral("65536"), QStringLiteral("Porta inválida")},
        {QStringLiteral("10.0.0.5"), QString(), QStringLiteral("Porta inválida")},
        {QStringLiteral("10.0.0.5"), QStringLiteral("-1"), QStringLiteral("Porta inválida")},
        {QStringLiteral("10.0.0.5"), QStringLiteral("+9100"), QStringLiteral("Porta inválida")},
        {QStringLiteral("10.0.0.5"), QStringLiteral("0x10"), QStringLiteral("Porta inválida")},
        {QStringLiteral("10.0.0.5"), QStringLiteral("91 00"), QStringLiteral("Porta inválida")},
        {QStringLiteral("10.0.0.5"), QStringLiteral("99999999999999999999"), QStringLiteral("Porta inválida")},
        // The address is checked first.
        {QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("IP inválido")},
    };
    for (const Case &c : cases) {
        const QString error = validationMessage([&] { (void)EthernetConnection::create(c.ip, c.porta); });
        EXPECT_EQ(error, c.error) << c.ip.toStdString() << ":" << c.porta.toStdString();
    }
    // The port is read as decimal, so the leading zero doesn't turn it into octal: "09100" is
    // 9100.
    EXPECT_EQ(EthernetConnection::create(QStringLiteral("127.0.0.1"), QStringLiteral("09100")),
              (EthernetConnection{QStringLiteral("127.0.0.1"), 9100}));
}

// The two parsers differ in strictness. A connection type is trimmed and compared without case, so
// "Usb " is accepted, though a blank inside the word is not. A model must match to the letter, so
// one capital or one leading space is refused.
TEST(PrinterEnums, modelNamesAreExactAndConnectionTypesIgnoreCaseAndBlanks) {
    EXPECT_EQ(getPrinterModelByString(QStringLiteral("generico")), PrinterModel::generico);
    EXPECT_EQ(getPrinterModelByString(QStringLiteral("cieloIntegrada")), PrinterModel::cieloIntegrada);
    EXPECT_EQ(getPrinterConnectionTypeByString(QStringLiteral("Usb ")), PrinterConnectionType::usb);
    EXPECT_EQ(getPrinterConnectionTypeByString(QStringLiteral("  ETHERNET")), PrinterConnectionType::ethernet);
    for (const QString &bad : {QStringLiteral("Generico"), QStringLiteral(" generico"), QString()}) {
        EXPECT_EQ(validationMessage([&] { (void)getPrinterModelByString(bad); }),
                  QStringLiteral("Modelo impressora não suportada"))
            << bad.toStdString();
    }
    for (const QString &bad : {QStringLiteral("wifi"), QStringLiteral("us b"), QString()}) {
        EXPECT_EQ(validationMessage([&] { (void)getPrinterConnectionTypeByString(bad); }),
                  QStringLiteral("Tipo de conexão a impressora não suportada"))
            << bad.toStdString();
    }
    // toString puts the enum's name in front of the value. Stored records use the bare name
    // instead, as the toStruct checks further down show, so the two forms can't be swapped.
    EXPECT_EQ(toString(PrinterModel::pagbankIntegrada), QStringLiteral("PrinterModel.pagbankIntegrada"));
    EXPECT_EQ(toString(PrinterConnectionType::usb), QStringLiteral("PrinterConnectionType.usb"));
}

TEST(ImpressoraEntityCreate, refusesTheFormInTheRulesOrder) {
    struct Case {
        const char *what;
        std::function<void(ImpressoraEntityInput &)> change;
        QString error;
    };
    // Several cases break two rules at once and expect the message of the one checked first.
    // Together they fix the order: blank name, blank model, unknown type, unknown model, then
    // address and port. A blank model and an unknown one give different messages.
    const std::vector<Case> cases = {
        {"blank name, bad everything else",
         [](auto &in) {
             in.nome = QStringLiteral("  ");
             in.modelo = QString();
             in.tipoConexao = QStringLiteral("wifi");
         },
         QStringLiteral("Nome é obrigatório")},
        {"blank model, bad type",
         [](auto &in) {
             in.modelo = QStringLiteral(" ");
             in.tipoConexao = QStringLiteral("wifi");
         },
         QStringLiteral("Modelo é obrigatório")},
        {"bad type before bad model",
         [](auto &in) {
             in.tipoConexao = QStringLiteral("serial");
             in.modelo = QStringLiteral("Generico");
         },
         QStringLiteral("Tipo de conexão a impressora não suportada")},
        {"model with a capital", [](auto &in) { in.modelo = QStringLiteral("Generico"); },
         QStringLiteral("Modelo impressora não suportada")},
        {"model with blanks", [](auto &in) { in.modelo = QStringLiteral("generico "); },
         QStringLiteral("Modelo impressora não suportada")},
        {"model before address",
         [](auto &in) {
             in.modelo = QStringLiteral("epson");
             in.ip = QStringLiteral("256.0.0.1");
         },
         QStringLiteral("Modelo impressora não suportada")},
        {"number above 255", [](auto &in) { in.ip = QStringLiteral("10.0.0.256"); }, QStringLiteral("IP inválido")},
        {"three numbers", [](auto &in) { in.ip = QStringLiteral("10.0.5"); }, QStringLiteral("IP inválido")},
        {"port 0", [](auto &in) { in.porta = QStringLiteral("0"); }, QStringLiteral("Porta inválida")},
        {"port 65536", [](auto &in) { in.porta = QStringLiteral("65536"); }, QStringLiteral("Porta inválida")},
        {"usb with a bad address",
         [](auto &in) {
             // The address is checked for USB printers too, although this connection type is not
             // the network one.
             in.tipoConexao = QStringLiteral("usb");
             in.ip = QStringLiteral("x");
         },
         QStringLiteral("IP inválido")},
    };
    const VirtualTime clock;
    for (const Case &c : cases) {
        // A fresh form for each case, so the changes of one don't carry over to the next.
        ImpressoraEntityInput input = formInput();
        c.change(input);
        EXPECT_EQ(validationMessage([&] { (void)ImpressoraEntity::create(input, clock, fixedCode); }), c.error)
            << c.what;
    }
}

// Blank counts as missing: an address or port that is empty or only spaces gets the default,
// whatever the connection type. Trimming happens in ImpressoraEntity::create before the strict
// check, because EthernetConnection::create refuses surrounding blanks by itself. So " 09100 "
// loses its spaces first and is then read as 9100.
TEST(ImpressoraEntityCreate, trimsAddressAndPortAndFillsTheDefaultsForUsbToo) {
    const VirtualTime clock;
    struct Case {
        QString tipo;
        QString ip;
        QString porta;
        EthernetConnection expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("ethernet"), QString(), QString(), {QStringLiteral("192.168.1.100"), 9100}},
        {QStringLiteral("ethernet"),
         QStringLiteral("   "),
         QStringLiteral(" "),
         {QStringLiteral("192.168.1.100"), 9100}},
        {QStringLiteral("Usb "), QString(), QString(), {QStringLiteral("192.168.1.100"), 9100}},
        {QStringLiteral("ethernet"),
         QStringLiteral(" 10.0.0.5 "),
         QStringLiteral(" 09100 "),
         {QStringLiteral("10.0.0.5"), 9100}},
        {QStringLiteral("ethernet"),
         QStringLiteral("10.0.0.5"),
         QStringLiteral("65535"),
         {QStringLiteral("10.0.0.5"), 65535}},
    };
    for (const Case &c : cases) {
        ImpressoraEntityInput input = formInput();
        input.tipoConexao = c.tipo;
        input.ip = c.ip;
        input.porta = c.porta;
        EXPECT_EQ(ImpressoraEntity::create(input, clock, fixedCode).ethernetConnection, c.expected)
            << c.ip.toStdString() << ":" << c.porta.toStdString();
    }
}

TEST(ImpressoraEntityCreate, keepsTheFormsValuesWithANewCodeAndTheClocksTimeInUtc) {
    // The expected value below holds only where local time is three hours behind UTC: 21:30 + 3 h
    // = 00:30 on the 10th. Run in another time zone, the test compares different moments.
    VirtualTime clock(QDateTime(QDate(2026, 3, 9), QTime(21, 30), Qt::LocalTime));   // 00:30 UTC next day
    ImpressoraEntityInput input = formInput();
    input.tipoConexao = QStringLiteral("usb");
    input.windowsPrinterName = QStringLiteral("EPSON TM-T20 Receipt");
    const ImpressoraEntity impressora = ImpressoraEntity::create(input, clock, fixedCode);
    EXPECT_EQ(impressora.id, QStringLiteral("imp-1"));
    EXPECT_EQ(impressora.nome, QStringLiteral("Cozinha"));
    EXPECT_EQ(impressora.modelo, PrinterModel::generico);
    EXPECT_EQ(impressora.codigoInterno, QStringLiteral("QWERTY"));
    EXPECT_TRUE(impressora.ativo);
    EXPECT_FALSE(impressora.modoFicha);
    EXPECT_TRUE(impressora.imprimirSenha);
    EXPECT_EQ(impressora.tipoConexao, PrinterConnectionType::usb);
    EXPECT_EQ(impressora.windowsPrinterName, QStringLiteral("EPSON TM-T20 Receipt"));
    // Checked apart from the value, because QDateTime equality compares moments: a local time for
    // the same instant would pass the next line.
    EXPECT_EQ(impressora.dataCriacao.timeSpec(), Qt::UTC);
    EXPECT_EQ(impressora.dataCriacao, QDateTime(QDate(2026, 3, 10), QTime(0, 30), Qt::UTC));
    // A new entity counts as updated at the moment it was created, so both dates come out equal.
    EXPECT_EQ(impressora.dataAtualizacao, impressora.dataCriacao);

    // Without an id: a version-4 UUID; without a code source: six secure letters, new each time.
    input.id = QString();
    // No third argument here, so create falls back to its own code source.
    const ImpressoraEntity nova = ImpressoraEntity::create(input, clock);
    const QUuid uuid(nova.id);
    EXPECT_FALSE(uuid.isNull()) << nova.id.toStdString();
    EXPECT_EQ(uuid.version(), QUuid::Random);
    // The plain form has 32 hexadecimal digits and 4 hyphens. QUuid's default text adds braces,
    // which would make it 38.
    EXPECT_EQ(nova.id.size(), 36);
    EXPECT_EQ(nova.codigoInterno.size(), 6);
    for (const QChar c : nova.codigoInterno)
        EXPECT_TRUE(c >= u'A' && c <= u'Z') << nova.codigoInterno.toStdString();
    QSet<QString> codes;
    for (int i = 0; i < 20; ++i)
        codes.insert(ImpressoraEntity::create(input, clock).codigoInterno);
    // Six letters give 26^6, about 309 million codes. Asking only for more than one distinct code
    // among twenty shows that the source varies, without failing on a chance repeat.
    EXPECT_GT(codes.size(), 1);
}

// The entities are paired to separate the code from the other fields: one differs from the first
// in id and name but shares its code, the other shares id and name but has another code.
TEST(ImpressoraEntity, isEqualAndHashedByItsInternalCodeAlone) {
    const VirtualTime clock;
    ImpressoraEntityInput input = formInput();
    // Builds a code source that returns the given text. It captures only the pointer, which is
    // fine for string literals because they live as long as the program.
    const auto code = [](const char *text) { return [text] { return QString::fromLatin1(text); }; };
    const ImpressoraEntity a = ImpressoraEntity::create(input, clock, code("AAAAAA"));
    input.id = QStringLiteral("imp-2");
    input.nome = QStringLiteral("Bar");
    const ImpressoraEntity sameCode = ImpressoraEntity::create(input, clock, code("AAAAAA"));
    // Puts back the id and name of the first entity, so that the code is what sets this one apart
    // from it.
    input.id = QStringLiteral("imp-1");
    input.nome = QStringLiteral("Cozinha");
    const ImpressoraEntity otherCode = ImpressoraEntity::create(input, clock, code("BBBBBB"));

    EXPECT_EQ(a, sameCode);
    EXPECT_NE(a, otherCode);
    // Equal entities must have equal hashes, or hash containers would keep both. A change to what
    // equality looks at has to be made in the hash as well.
    EXPECT_EQ(qHash(a), qHash(sameCode));
    // The standard set uses std::hash and Qt's set uses qHash, so each container checks its own
    // hash function. Three entities with two different codes leave two in each.
    std::unordered_set<ImpressoraEntity> set{a, sameCode, otherCode};
    EXPECT_EQ(set.size(), 2U);
    QSet<ImpressoraEntity> qset{a, sameCode, otherCode};
    EXPECT_EQ(qset.size(), 2);
}

// A complete, valid record. The address has blanks around it to show trimming on the way in, and
// the update date has a fraction of a second, 250 ms, to show that it survives reading and
// writing.
ImpressoraEntityStruct fullRecord() {
    return ImpressoraEntityStruct({
        .id = QStringLiteral("imp-9"),
        .codigoInterno = QStringLiteral("ZXCVBN"),
        .nome = QStringLiteral("Balcão"),
        .modelo = QStringLiteral("generico"),
        .ativo = true,
        .modoFicha = true,
        .imprimirSenha = false,
        .tipoConexao = QStringLiteral("usb"),
        .ip = QStringLiteral(" 10.1.1.7 "),
        .porta = QStringLiteral("9101"),
        .dataCriacao = QStringLiteral("2026-01-02T10:00:00.000Z"),
        .dataAtualizacao = QStringLiteral("2026-01-03T11:30:15.250Z"),
        .windowsPrinterName = QStringLiteral("POS-80"),
    });
}

TEST(ImpressoraEntityFromStruct, readsTheDatesBeforeAnyOtherCheck) {
    struct Case {
        const char *what;
        std::function<void(ImpressoraEntityStruct &)> change;
        QString errorStart;
    };
    // The order here is dates, model, type, then the port. It differs from the form, where an
    // unknown type is reported before an unknown model. A missing model or type gives the same
    // message as an unknown one, and a missing date the same as a malformed one.
    const std::vector<Case> cases = {
        {"no dates, nothing else either", [](auto &r) { r = ImpressoraEntityStruct(); },
         QStringLiteral("Data inválida")},
        {"no update date, bad model",
         [](auto &r) {
             r.setDataAtualizacao(std::nullopt);
             r.setModelo(QStringLiteral("x"));
         },
         QStringLiteral("Data inválida")},
        {"empty creation date, bad type",
         [](auto &r) {
             r.setDataCriacao(QString());
             r.setTipoConexao(QStringLiteral("x"));
         },
         QStringLiteral("Data inválida")},
        {"not ISO", [](auto &r) { r.setDataCriacao(QStringLiteral("02/01/2026")); }, QStringLiteral("Data inválida")},
        {"no model", [](auto &r) { r.setModelo(std::nullopt); }, QStringLiteral("Modelo impressora não suportada")},
        {"model before type",
         [](auto &r) {
             r.setModelo(QStringLiteral("Generico"));
             r.setTipoConexao(std::nullopt);
         },
         QStringLiteral("Modelo impressora não suportada")},
        {"no type", [](auto &r) { r.setTipoConexao(std::nullopt); },
         QStringLiteral("Tipo de conexão a impressora não suportada")},
        {"bad port", [](auto &r) { r.setPorta(QStringLiteral("70000")); }, QStringLiteral("Porta inválida")},
    };
    for (const Case &c : cases) {
        ImpressoraEntityStruct record = fullRecord();
        c.change(record);
        const QString error = validationMessage([&] { (void)ImpressoraEntity::fromStruct(record); });
        // Only the start of the message is compared, so whatever follows it is free to change. A
        // record accepted by mistake still fails, since an empty message starts with none of these
        // texts.
        EXPECT_TRUE(error.startsWith(c.errorStart)) << c.what << ": " << error.toStdString();
    }
}

TEST(ImpressoraEntityFromStruct, fillsWhatIsMissingAndRoundTripsThroughToStruct) {
    // The least that can be read: a model, a type and both dates. Leaving out one of the four is
    // an error in the test above.
    ImpressoraEntityStruct sparse;
    sparse.setModelo(QStringLiteral("stoneIntegrada"));
    sparse.setTipoConexao(QStringLiteral("ETHERNET"));
    sparse.setDataCriacao(QStringLiteral("2026-01-02T10:00:00.000Z"));
    sparse.setDataAtualizacao(QStringLiteral("2026-01-02T10:00:00.000Z"));
    // An empty Windows name is read as no name at all, so later code has a single case to handle.
    sparse.setWindowsPrinterName(QString());
    const ImpressoraEntity filled = ImpressoraEntity::fromStruct(sparse);
    // A missing id or code stays empty here. Unlike create, reading makes up no new values, which
    // would give the same record a different identity at each read.
    EXPECT_EQ(filled.id, QString());
    EXPECT_EQ(filled.nome, QString());
    EXPECT_EQ(filled.codigoInterno, QString());
    EXPECT_FALSE(filled.ativo || filled.modoFicha || filled.imprimirSenha);
    // The address and port do get defaults, the same ones the form uses.
    EXPECT_EQ(filled.ethernetConnection, (EthernetConnection{QStringLiteral("192.168.1.100"), 9100}));
    EXPECT_EQ(filled.windowsPrinterName, std::nullopt);

    const ImpressoraEntity read = ImpressoraEntity::fromStruct(fullRecord());
    // The blanks around the address are gone and the port has become a number, even though this
    // record describes a USB printer.
    EXPECT_EQ(read.ethernetConnection, (EthernetConnection{QStringLiteral("10.1.1.7"), 9101}));
    EXPECT_EQ(read.dataAtualizacao, QDateTime(QDate(2026, 1, 3), QTime(11, 30, 15, 250), Qt::UTC));

    const ImpressoraEntityStruct written = read.toStruct();
    // The enums go back as bare names, the form that the parsers accept, which is what lets a
    // written record be read again.
    EXPECT_EQ(written.modelo(), QStringLiteral("generico"));
    EXPECT_EQ(written.tipoConexao(), QStringLiteral("usb"));
    EXPECT_EQ(written.ip(), QStringLiteral("10.1.1.7"));
    EXPECT_EQ(written.porta(), QStringLiteral("9101"));
    // Dates are written in UTC with three decimals and a final "Z", even when the milliseconds are
    // zero.
    EXPECT_EQ(written.dataCriacao(), QStringLiteral("2026-01-02T10:00:00.000Z"));
    EXPECT_EQ(written.dataAtualizacao(), QStringLiteral("2026-01-03T11:30:15.250Z"));
    EXPECT_EQ(written.windowsPrinterName(), QStringLiteral("POS-80"));

    // Back again: every field the same, not only the code that equality looks at.
    const ImpressoraEntityStruct again = ImpressoraEntity::fromStruct(written).toStruct();
    EXPECT_EQ(again.toSerializableMap(), written.toSerializableMap());
}

}   // namespace
}   // namespace pdv::impressora_entity_test
