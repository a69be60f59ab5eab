/*
 * Builds a printer's settings from a form or a stored record and writes them back as a record.
 * Both readers pass model, connection type, address and port through the same helpers, so a value
 * refused in one is refused in the other. They differ in what they supply: create makes the
 * internal code and stamps the dates from the clock, while fromStruct takes id, name, code and
 * dates from the record and does not check the name. toStruct writes enumeration names that the
 * same parsers accept.
 */
#include "core/print/domain/entities/impressora_entity.h"

#include "backend/schema/structs/terminal_config_structs.h"
#include "core/shared/helpers/parse_stored_date.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"
#include "shared/helpers/generate_uppercase_code.h"

#include <QUuid>

namespace pdv {

namespace {

const QString kDefaultPrinterIp = QStringLiteral("192.168.1.100");
const QString kDefaultPrinterPorta = QStringLiteral("9100");

/// The form's address and port: trimmed, the defaults for empty ones, then checked.
EthernetConnection formPrinterConnection(const QString &ip, const QString &porta) {
    const QString address = ip.trimmed();
    const QString port = porta.trimmed();
    return EthernetConnection::create(address.isEmpty() ? kDefaultPrinterIp : address, port.isEmpty() ? kDefaultPrinterPorta : port);
}

// Any PdvError from the date parser leaves here as a ValidationDomainError with the same message,
// so a bad date reaches callers of fromStruct as the same type as a bad model or connection type.
QDateTime printerRecordDate(const QString &text, QStringView field) {
    try {
        return parseStoredDate(text, field);
    } catch (const PdvError &e) {
        throw ValidationDomainError(e.message());
    }
}

} // namespace

QString ImpressoraEntity::newCodigoInterno() { return generateUppercaseCode(6); }

ImpressoraEntity ImpressoraEntity::create(const ImpressoraEntityInput &input, const Clock &clock,
                                          const CodigoSource &codigo) {
    // Trimming serves only this test; the name is stored as given, outer spaces included.
    if (input.nome.trimmed().isEmpty()) throw ValidationDomainError(QStringLiteral("Nome é obrigatório"));
    if (input.modelo.trimmed().isEmpty()) throw ValidationDomainError(QStringLiteral("Modelo é obrigatório"));
    // Read once and used for both dates, so a new printer has equal creation and update times.
    const QDateTime agora = clock.now().toUTC();
    // Each step is a statement of its own because the order decides which error is reported when
    // several values are bad.
    const PrinterConnectionType tipo = getPrinterConnectionTypeByString(input.tipoConexao);
    QString id = input.id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : input.id;
    QString codigoInterno = codigo();
    const PrinterModel modelo = getPrinterModelByString(input.modelo);
    EthernetConnection connection = formPrinterConnection(input.ip, input.porta);
    return ImpressoraEntity{
        .id = std::move(id),
        .nome = input.nome,
        .modelo = modelo,
        .codigoInterno = std::move(codigoInterno),
        .ativo = input.ativo,
        .modoFicha = input.modoFicha,
        .imprimirSenha = input.imprimirSenha,
        .tipoConexao = tipo,
        .ethernetConnection = std::move(connection),
        .windowsPrinterName = input.windowsPrinterName,
        .dataCriacao = agora,
        .dataAtualizacao = agora,
    };
}

ImpressoraEntity ImpressoraEntity::fromStruct(const ImpressoraEntityStruct &record) {
    QDateTime dataAtualizacao = printerRecordDate(record.dataAtualizacao(), u"dataAtualizacao");
    QDateTime dataCriacao = printerRecordDate(record.dataCriacao(), u"dataCriacao");
    const PrinterModel modelo = getPrinterModelByString(record.modelo());
    const PrinterConnectionType tipo = getPrinterConnectionTypeByString(record.tipoConexao());
    EthernetConnection connection = formPrinterConnection(record.ip(), record.porta());
    std::optional<QString> windowsPrinterName;
    if (!record.windowsPrinterName().isEmpty()) windowsPrinterName = record.windowsPrinterName();
    return ImpressoraEntity{
        .id = record.id(),
        .nome = record.nome(),
        .modelo = modelo,
        .codigoInterno = record.codigoInterno(),
        .ativo = record.ativo(),
        .modoFicha = record.modoFicha(),
        .imprimirSenha = record.imprimirSenha(),
        .tipoConexao = tipo,
        .ethernetConnection = std::move(connection),
        .windowsPrinterName = std::move(windowsPrinterName),
        .dataCriacao = std::move(dataCriacao),
        .dataAtualizacao = std::move(dataAtualizacao),
    };
}

// Address and port come from the checked connection, not from the text first given: a record read
// with an empty port is written back with "9100".
ImpressoraEntityStruct ImpressoraEntity::toStruct() const {
    return ImpressoraEntityStruct({
        .id = id,
        .codigoInterno = codigoInterno,
        .nome = nome,
        .modelo = enumName(modelo),
        .ativo = ativo,
        .modoFicha = modoFicha,
        .imprimirSenha = imprimirSenha,
        .tipoConexao = enumName(tipoConexao),
        .ip = ethernetConnection.ip,
        .porta = QString::number(ethernetConnection.porta),
        .dataCriacao = dataCriacao.toString(Qt::ISODateWithMs),
        .dataAtualizacao = dataAtualizacao.toString(Qt::ISODateWithMs),
        .windowsPrinterName = windowsPrinterName,
    });
}

} // namespace pdv
