#include "database/powersync/backend_connector.h"

#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "shared/errors/errors.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/helpers/sync_fields.h"
#include "shared/http/http_client.h"
#include "shared/sql/table.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace pdv {

namespace {

// The 0/1 columns the back office reads as booleans, per table, as the tables' descriptions mark them
// (asBooleanOnUpload); the others it takes as numbers.
const QHash<QString, QSet<QString>> &booleanColumns() {
    static const QHash<QString, QSet<QString>> columns = [] {
        QHash<QString, QSet<QString>> byTable;
        for (const SyncTable &table : syncSchema()) {
            if (!table.rows) continue;
            for (const sql::ColumnDef &column : table.rows->columns()) {
                if (column.booleanOnUpload) byTable[table.name].insert(column.sqlName);
            }
        }
        return byTable;
    }();
    return columns;
}

// Columns the back office stamps and owns: the terminal only carries what the sync brings down, so an
// upload never sends them (a null sent back would erase the back office's own stamp).
const QHash<QString, QSet<QString>> kBackOfficeColumns{
    {QStringLiteral("venda"), {QStringLiteral("first_synced_at"), QStringLiteral("finalizacao_synced_at")}}};

Json toJson(const sql::SqlValue &value) {
    if (value.isInteger()) return value.toInt();
    if (value.isReal()) return value.toReal();
    if (value.isText() || value.isBlob()) return value.toText().toStdString();
    return nullptr;
}

/// The change as the back office takes it; nothing when it held only columns the back office owns.
std::optional<Json> formatChange(const CrudEntry &entry) {
    const QSet<QString> owned = kBackOfficeColumns.value(entry.table);
    Json columns = Json::object();
    bool ownedOnly = !entry.data.empty();
    for (const auto &[name, value] : entry.data) {
        if (owned.contains(name)) continue;
        ownedOnly = false;
        columns[name.toStdString()] = toJson(value);
    }
    if (entry.op == CrudOp::Patch && ownedOnly) return std::nullopt;
    Json data = Json::object();
    data["id"] = entry.id.toStdString();
    const Json converted =
        convertMapKeysToCamelCase(normalizeBooleansFields(columns, booleanColumns().value(entry.table)));
    for (const auto &[key, value] : converted.items()) {
        if (key != "id") data[key] = value;
    }
    Json change = Json::object();
    change["op"] = crudOpName(entry.op).toStdString();
    change["table"] = entry.table.toStdString();
    change["data"] = std::move(data);
    return change;
}

// Past this a refusal's text is cut: the operator reads it on a banner.
constexpr qsizetype kMaxRefusalChars = 300;

/// What the back office said in refusing an upload: the text its JSON answer carries under the keys
/// back offices use for it, else the answer's own text, else its status.
QString refusalMessage(const HttpResponse &response) {
    const QByteArray body = response.body.trimmed();
    QString text;
    const Json json = parseOutsideJson(std::string_view(body.constData(), size_t(body.size())));
    if (json.is_object()) {
        for (const char *key : {"mensagemAmigavel", "mensagem", "message", "detail", "title", "error"}) {
            const auto found = json.find(key);
            if (found != json.end() && found->is_string() && !found->get<std::string>().empty()) {
                text = QString::fromStdString(found->get<std::string>());
                break;
            }
        }
    } else if (!body.isEmpty() && !body.startsWith('{') && !body.startsWith('[') && !body.startsWith('<')) {
        text = QString::fromUtf8(body).simplified();
    }
    if (text.isEmpty()) return QStringLiteral("status ") + QString::number(response.statusCode);
    if (text.size() > kMaxRefusalChars) text = text.left(kMaxRefusalChars - 1) + QChar(0x2026);
    return text;
}

} // namespace

BackendPowersyncConnector::Addresses BackendPowersyncConnector::addressesFromEnvironment() {
    return {Environment::get(QStringLiteral("POWERSYNC_SERVICE")), Environment::get(QStringLiteral("BACKEND_BASE_URL")),
            Environment::get(QStringLiteral("POWERSYNC_AUTH_URL"))};
}

BackendPowersyncConnector::BackendPowersyncConnector(Addresses addresses, std::shared_ptr<HttpClient> http,
                                                     CredentialsSource credentials, TerminalIdSource terminalId)
    : m_addresses(std::move(addresses)), m_http(std::move(http)), m_credentials(std::move(credentials)),
      m_terminalId(std::move(terminalId)) {}

BackendPowersyncConnector::~BackendPowersyncConnector() = default;

QCoro::Task<HttpResponse> BackendPowersyncConnector::sendChanges(QByteArray payload, QByteArray idempotencyKey) {
    const QUrl url(m_addresses.backendBaseUrl + QStringLiteral("/powersync/sync-updates"));
    HttpHeaders headers{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                        {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + m_token.value_or(QString()).toUtf8()}};
    if (!idempotencyKey.isEmpty()) headers.add(QByteArrayLiteral("Idempotency-Key"), std::move(idempotencyKey));
    QCoro::Task<HttpResponse> sending = m_http->post(url, std::move(payload), std::move(headers));
    co_return co_await std::move(sending);
}

QCoro::Task<PowerSyncCredentials> BackendPowersyncConnector::fetchCredentials() {
    co_await fetchToken();
    PowerSyncCredentials credentials{m_addresses.powerSyncEndpoint, m_token.value_or(QString())};
    co_return credentials;
}

QCoro::Task<> BackendPowersyncConnector::fetchToken() {
    const AuthCredentials login = m_credentials ? m_credentials() : AuthCredentials{};
    QCoro::Task<QString> idTask = m_terminalId();
    const QString terminalId = co_await std::move(idTask);

    Json body = Json::object();
    body["username"] = login.username.toStdString();
    body["password"] = login.password.toStdString();
    body["terminalId"] = terminalId.toStdString();
    const QUrl url(m_addresses.authUri);
    QByteArray payload = QByteArray::fromStdString(body.dump());
    HttpHeaders headers{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    QCoro::Task<HttpResponse> sending = m_http->post(url, std::move(payload), std::move(headers));
    const HttpResponse response = co_await std::move(sending);
    if (response.statusCode != 200) throw std::runtime_error("Erro ao buscar token");

    const std::string answerText = response.body.toStdString();
    if (!jsonDepthWithin(answerText)) throw std::runtime_error("Resposta do token aninhada demais");
    const Json answer = Json::parse(answerText);
    m_token = answer.at("accessToken").get<QString>();
}

QCoro::Task<> BackendPowersyncConnector::uploadData(SyncDatabase &database) {
    QCoro::Task<std::optional<CrudTransaction>> next = database.nextCrudTransaction();
    const std::optional<CrudTransaction> transaction = co_await std::move(next);
    if (!transaction) co_return;

    Json changes = Json::array();
    for (const auto &entry : transaction->crud()) {
        if (std::optional<Json> change = formatChange(entry)) changes.push_back(std::move(*change));
    }
    if (changes.empty()) {
        // Nothing of the terminal's own to send: done without a request.
        co_await transaction->complete();
        co_return;
    }
    if (!m_token) throw StateError(QStringLiteral("Token de sincronização ainda não obtido"));

    const QByteArray payload = QByteArray::fromStdString(changes.dump());
    // The back office applies each key once: a transaction sent again after its answer was lost is
    // acknowledged without being applied twice. A back office that ignores the header loses nothing.
    const QByteArray key = transaction->idempotencyKey().toUtf8();
    QCoro::Task<HttpResponse> sending = sendChanges(payload, key);
    HttpResponse response = co_await std::move(sending);
    if (response.statusCode == 401) {
        // A sync token the back office no longer knows (it expired, or the back office came back from an
        // outage without it): a new one at once, instead of offering the stale one until the stream reconnects.
        QCoro::Task<> renewing = fetchToken();
        co_await std::move(renewing);
        QCoro::Task<HttpResponse> resending = sendChanges(payload, key);
        response = co_await std::move(resending);
    }
    if (response.statusCode != 204) {
        throw UploadSyncError(QStringLiteral("Falha ao sincronizar alterações com o servidor: ")
                                  + QString::number(response.statusCode) + u'\n' + QString::fromUtf8(response.body),
                              response.statusCode, refusalMessage(response));
    }
    co_await transaction->complete();
}

} // namespace pdv
