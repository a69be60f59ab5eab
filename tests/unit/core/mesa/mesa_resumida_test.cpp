/*
 * Checks how a table summary and its lock move between the server's JSON, the request and response
 * models, the screen struct and that struct's flat serializable map. resumoJson and lockJson
 * supply a valid document, and the failure tests copy it and damage one key at a time. Dates are
 * the recurring concern: the models write them in UTC, the structs hold local time, and the map
 * stores epoch milliseconds as text. falhaDoResumo turns an exception into text, so a test can
 * check both its kind and the key it names.
 */
#include "backend/schema/structs/mesa_resumida_struct.h"
#include "core/mesa/domain/models/mesa_resumida_request.h"
#include "core/mesa/domain/models/mesa_resumida_response.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "database/local_db/schema/empresa.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/sql/sql_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

// The offset in the text decides the instant: a "Z" or "-03:00" must be given, since a text
// without one would be read in the machine's local time.
QDateTime utcEm(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs); }

// Keys come in the object's own order, so comparing the result with a list also checks the order
// in which they were written.
QStringList chavesDoResumo(const Json &object) {
    QStringList keys;
    for (const auto &item : object.items()) keys << QString::fromStdString(item.key());
    return keys;
}

/// "<kind>: <message>" of what `work` throws, or a marker when it throws nothing.
QString falhaDoResumo(const std::function<void()> &work) {
    // Other exception types are not caught and fail the test by themselves. When nothing is
    // thrown, the marker names no key, so a check that looks for a key name fails as it should.
    try {
        work();
    } catch (const sql::RowMappingError &e) {
        return QStringLiteral("formato: ") + e.message();
    } catch (const ValidationDomainError &e) {
        return QStringLiteral("validação: ") + e.message();
    } catch (const MissingFieldError &e) {
        return QStringLiteral("ausente: ") + e.message();
    }
    return QStringLiteral("<nada lançado>");
}

// The keys and the date are already in the form that toJson writes, UTC with milliseconds, which
// lets a test compare the dumped text directly.
Json lockJson() {
    return Json{{"usuarioId", "u-ana"},        {"usuarioNome", "Ana"},      {"terminalId", "term-a"},
                {"codigoTerminal", "T01"},     {"nomeTerminal", "Caixa 1"}, {"dataBloqueio", "2026-03-10T18:05:00.000Z"}};
}

// The dates differ on purpose in form: UTC with milliseconds, a -03:00 offset, and UTC without
// milliseconds. identificacao and documentoCpfCnpj are null, the two absent texts of the document.
Json resumoJson() {
    return Json{{"id", "v-1"},
                {"numeroMesa", "12"},
                {"bloqueada", true},
                {"status", "em_uso"},
                {"abertoPorNome", "Ana"},
                {"ultimoUsuarioNome", "Bia"},
                {"identificacao", nullptr},
                {"clienteNome", "Maria"},
                {"documentoCpfCnpj", nullptr},
                {"dataCriacao", "2026-03-10T18:00:00.000Z"},
                {"dataUltimaModificacao", "2026-03-10T18:30:00.000-03:00"},
                {"dataUltimoProdutoLancado", "2026-03-10T18:20:00Z"},
                {"bloqueioInfo", lockJson()}};
}

TEST(LockRegister, createTakesTheUserTheTerminalRowAndNowInUtc) {
    // 15:05 at -03:00 is 18:05 UTC, the dataBloqueio of lockJson.
    VirtualTime clock(utcEm("2026-03-10T15:05:00.000-03:00"));
    UsuarioPdvEntity usuario;
    usuario.id = QStringLiteral("u-ana");
    usuario.nome = QStringLiteral("Ana");
    TerminalData terminal;
    terminal.id = QStringLiteral("term-a");
    terminal.codigoInterno = QStringLiteral("T01");
    terminal.nome = QStringLiteral("Caixa 1");
    const LockRegister lock = LockRegister::create(clock, usuario, terminal);
    EXPECT_EQ(lock, LockRegister::fromJson(lockJson()));
    // QDateTime equality compares instants, so the comparison above would also pass with a local
    // time; the time zone form needs its own check.
    EXPECT_EQ(lock.dataBloqueio.timeSpec(), Qt::UTC);
    EXPECT_EQ(lock.toJson().dump(), lockJson().dump());
}

TEST(LockRegister, readsItsSixKeysStrictly) {
    // Each key is first removed and then given a number. The error has to name the key in both
    // cases, as an absent value and as a wrong type.
    for (const char *chave : {"usuarioId", "usuarioNome", "terminalId", "codigoTerminal", "nomeTerminal", "dataBloqueio"}) {
        Json semChave = lockJson();
        semChave.erase(chave);
        EXPECT_EQ(falhaDoResumo([&] { (void)LockRegister::fromJson(semChave); }),
                  QStringLiteral("formato: LockRegister.%1: valor obrigatório ausente").arg(QLatin1String(chave)));
        Json numero = lockJson();
        numero[chave] = 1;
        EXPECT_TRUE(falhaDoResumo([&] { (void)LockRegister::fromJson(numero); }).startsWith(QStringLiteral("formato: LockRegister.") + QLatin1String(chave)))
            << chave;
    }
    Json semData = lockJson();
    // The right type but not a date: being a text is not enough for this key.
    semData["dataBloqueio"] = "ontem";
    EXPECT_TRUE(falhaDoResumo([&] { (void)LockRegister::fromJson(semData); }).contains(QStringLiteral("dataBloqueio")));
}

TEST(LockRegister, structFormIsInLocalTimeAndNeedsItsDate) {
    const LockRegister lock = LockRegister::fromJson(lockJson());
    const LockRegisterStruct s = lock.toStruct();
    // Only the representation changes to local time; the next line shows that the instant is the
    // same.
    EXPECT_EQ(s.dataBloqueio()->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(*s.dataBloqueio(), lock.dataBloqueio);
    EXPECT_EQ(LockRegister::fromStruct(s), lock);

    // The date alone is enough for a lock. Every other text may be missing and reads as empty,
    // while the reverse case below, a user without a date, is refused.
    const LockRegister soData = LockRegister::fromStruct(LockRegisterStruct({.dataBloqueio = lock.dataBloqueio}));
    EXPECT_EQ(soData.usuarioId, QString());
    EXPECT_EQ(soData.nomeTerminal, QString());
    EXPECT_EQ(falhaDoResumo([] { (void)LockRegister::fromStruct(LockRegisterStruct({.usuarioId = QStringLiteral("u")})); }),
              QStringLiteral("validação: Data de bloqueio não encontrado em LockRegister.fromStruct"));
}

TEST(MesaResumidaResponse, readsTheServersSummaryWithItsLock) {
    const MesaResumidaResponse m = MesaResumidaResponse::fromJson(resumoJson());
    EXPECT_EQ(m.id, QStringLiteral("v-1"));
    EXPECT_TRUE(m.bloqueada);
    EXPECT_EQ(m.identificacao, std::nullopt);
    EXPECT_EQ(m.clienteNome, QStringLiteral("Maria"));
    // 18:30 at -03:00 is 21:30 UTC.
    EXPECT_EQ(m.dataUltimaModificacao, utcEm("2026-03-10T21:30:00.000Z"));
    ASSERT_TRUE(m.bloqueioInfo.has_value());
    EXPECT_EQ(m.bloqueioInfo->nomeTerminal, QStringLiteral("Caixa 1"));

    // Without a lock object there is no lock record, whatever "bloqueada" says.
    Json nulo = resumoJson();
    nulo["bloqueioInfo"] = nullptr;
    EXPECT_FALSE(MesaResumidaResponse::fromJson(nulo).bloqueioInfo.has_value());
    EXPECT_TRUE(MesaResumidaResponse::fromJson(nulo).bloqueada);
    // An absent key and a null one mean the same for the optional fields.
    Json semChave = resumoJson();
    semChave.erase("bloqueioInfo");
    semChave.erase("clienteNome");
    EXPECT_FALSE(MesaResumidaResponse::fromJson(semChave).bloqueioInfo.has_value());
    EXPECT_EQ(MesaResumidaResponse::fromJson(semChave).clienteNome, std::nullopt);
}

TEST(MesaResumidaResponse, failsOnAMissingRequiredKeyAWrongTypeOrABadDate) {
    // Each pair replaces one value in a new copy of the valid document, so the named key can only
    // come from that change. The nullable texts appear too: they accept null but not a number, a
    // boolean or an object. Dates must be texts, so a numeric timestamp is refused.
    const std::vector<std::pair<const char *, Json>> casos{
        {"id", Json(nullptr)},           {"numeroMesa", Json(12)},       {"bloqueada", Json("true")},
        {"status", Json(nullptr)},       {"abertoPorNome", Json(1)},     {"ultimoUsuarioNome", Json(nullptr)},
        {"identificacao", Json(3)},      {"clienteNome", Json(false)},   {"documentoCpfCnpj", Json::object()},
        {"dataCriacao", Json("amanhã")}, {"dataUltimaModificacao", Json(1767225600000)},
        {"dataUltimoProdutoLancado", Json(nullptr)}, {"bloqueioInfo", Json("u-ana")}};
    for (const auto &[chave, valor] : casos) {
        Json json = resumoJson();
        json[chave] = valor;
        EXPECT_TRUE(falhaDoResumo([&] { (void)MesaResumidaResponse::fromJson(json); }).contains(QString::fromLatin1(chave)))
            << chave;
    }
    // A fault inside the lock fails the whole summary, and the message names the inner key.
    Json lockRuim = resumoJson();
    lockRuim["bloqueioInfo"].erase("usuarioNome");
    EXPECT_TRUE(falhaDoResumo([&] { (void)MesaResumidaResponse::fromJson(lockRuim); }).contains(QStringLiteral("usuarioNome")));
}

TEST(MesaResumidaResponse, writesItsKeysInOrderWithoutTheLockAndDatesInUtc) {
    const Json json = MesaResumidaResponse::fromJson(resumoJson()).toJson();
    // The written order puts status before bloqueada, unlike the input, and bloqueioInfo is not
    // among the keys.
    EXPECT_EQ(chavesDoResumo(json), (QStringList{"id", "numeroMesa", "status", "bloqueada", "abertoPorNome",
                                           "ultimoUsuarioNome", "identificacao", "clienteNome", "documentoCpfCnpj",
                                           "dataCriacao", "dataUltimaModificacao", "dataUltimoProdutoLancado"}));
    // A missing nullable text is written as null and keeps its key.
    EXPECT_TRUE(json["identificacao"].is_null());
    EXPECT_EQ(json["dataUltimaModificacao"], "2026-03-10T21:30:00.000Z");
    // The input had no milliseconds; the output has them, so every written date has the same form.
    EXPECT_EQ(json["dataUltimoProdutoLancado"], "2026-03-10T18:20:00.000Z");
}

TEST(MesaResumidaResponse, screenFormRoundTripAndItsRules) {
    const MesaResumidaResponse m = MesaResumidaResponse::fromJson(resumoJson());
    const MesaResumidaStruct s = m.toStruct();
    EXPECT_EQ(s.dataCriacao()->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(s.bloqueioInfo().dataBloqueio()->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(s.bloqueioInfo().usuarioNome(), QStringLiteral("Ana"));
    const MesaResumidaResponse deVolta = MesaResumidaResponse::fromStruct(s);
    EXPECT_EQ(deVolta.bloqueioInfo, m.bloqueioInfo);
    EXPECT_EQ(deVolta.dataCriacao, m.dataCriacao);
    EXPECT_EQ(deVolta.identificacao, QString());   // a missing text reads ""

    // Without a flag the table counts as unlocked. The lock record is then dropped even though the
    // struct still carries one.
    MesaResumidaStruct semBloqueada = s;
    semBloqueada.setBloqueada(std::nullopt);
    EXPECT_FALSE(MesaResumidaResponse::fromStruct(semBloqueada).bloqueada);
    EXPECT_FALSE(MesaResumidaResponse::fromStruct(semBloqueada).bloqueioInfo.has_value());

    // The flag says locked but the lock is gone. It is read as an empty lock, and the failure is
    // the one for its missing date.
    MesaResumidaStruct bloqueadaSemLock = s;
    bloqueadaSemLock.setBloqueioInfo(std::nullopt);
    EXPECT_EQ(falhaDoResumo([&] { (void)MesaResumidaResponse::fromStruct(bloqueadaSemLock); }),
              QStringLiteral("validação: Data de bloqueio não encontrado em LockRegister.fromStruct"));

    // A missing date of the summary itself raises a different exception type, hence the "ausente"
    // prefix.
    MesaResumidaStruct semData = s;
    semData.setDataUltimoProdutoLancado(std::nullopt);
    EXPECT_TRUE(falhaDoResumo([&] { (void)MesaResumidaResponse::fromStruct(semData); }).startsWith(QStringLiteral("ausente: ")));
}

TEST(MesaResumidaResponse, copyWithKeepsOrReplacesTheLockOnlyWhenGiven) {
    const MesaResumidaResponse m = MesaResumidaResponse::fromJson(resumoJson());
    // The lock argument has three meanings: left out it keeps the current lock, present with
    // nullopt it clears it, and present with a value it replaces it. Changing the flag alone does
    // not touch the lock.
    const MesaResumidaResponse livre = m.copyWith(false);
    EXPECT_FALSE(livre.bloqueada);
    EXPECT_EQ(livre.bloqueioInfo, m.bloqueioInfo);   // the previous holder stays
    EXPECT_EQ(livre.copyWith(false).numeroMesa, m.numeroMesa);

    const MesaResumidaResponse limpa = m.copyWith(false, Optional<LockRegister>::present(std::nullopt));
    EXPECT_FALSE(limpa.bloqueioInfo.has_value());

    LockRegister outro = *m.bloqueioInfo;
    outro.usuarioNome = QStringLiteral("Bia");
    EXPECT_EQ(limpa.copyWith(true, Optional<LockRegister>::present(outro)).bloqueioInfo, outro);
}

TEST(MesaResumidaRequest, writesItsElevenKeysWithNullsAndUtcDates) {
    // identificacao and clienteNome are left unset and must come out as null. The request carries
    // neither the locked flag nor the lock.
    MesaResumidaRequest r;
    r.id = QStringLiteral("v-1");
    r.numeroMesa = QStringLiteral("12");
    r.status = QStringLiteral("aberta");
    r.abertoPorNome = QStringLiteral("Ana");
    r.ultimoUsuarioNome = QStringLiteral("Bia");
    r.documentoCpfCnpj = QStringLiteral("529.982.247-25");
    // The three dates are set with an offset, in UTC with 250 ms, and in local time. All are
    // written in UTC with milliseconds, so 15:00 at -03:00 becomes 18:00:00.000Z.
    r.dataCriacao = utcEm("2026-03-10T15:00:00.000-03:00");
    r.dataUltimaModificacao = utcEm("2026-03-10T18:30:00.250Z");
    r.dataUltimoProdutoLancado = utcEm("2026-03-10T18:20:00Z").toLocalTime();
    EXPECT_EQ(r.toJson().dump(),
              R"({"id":"v-1","numeroMesa":"12","status":"aberta","abertoPorNome":"Ana","ultimoUsuarioNome":"Bia",)"
              R"("identificacao":null,"clienteNome":null,"documentoCpfCnpj":"529.982.247-25",)"
              R"("dataCriacao":"2026-03-10T18:00:00.000Z","dataUltimaModificacao":"2026-03-10T18:30:00.250Z",)"
              R"("dataUltimoProdutoLancado":"2026-03-10T18:20:00.000Z"})");
}

TEST(MesaResumidaStruct, serializableFormIsFlatTextsWithEpochMillisAndTheLockAsJsonText) {
    const MesaResumidaStruct s = MesaResumidaResponse::fromJson(resumoJson()).toStruct();
    const Json map = s.toSerializableMap();
    // Dates are epoch milliseconds written as text, not as JSON numbers.
    EXPECT_EQ(map["dataCriacao"], std::to_string(utcEm("2026-03-10T18:00:00.000Z").toMSecsSinceEpoch()));
    EXPECT_EQ(map["bloqueada"], "true");
    // Here a missing value drops its key, where the response's toJson writes null.
    EXPECT_FALSE(map.contains("identificacao"));
    ASSERT_TRUE(map["bloqueioInfo"].is_string());
    // The lock is JSON inside a text, so it needs a second parse; its own date is again epoch
    // milliseconds as text.
    const Json lock = Json::parse(map["bloqueioInfo"].get<std::string>());
    EXPECT_EQ(chavesDoResumo(lock),
              (QStringList{"usuarioId", "usuarioNome", "terminalId", "codigoTerminal", "nomeTerminal", "dataBloqueio"}));
    EXPECT_EQ(lock["dataBloqueio"], std::to_string(utcEm("2026-03-10T18:05:00.000Z").toMSecsSinceEpoch()));

    EXPECT_EQ(MesaResumidaStruct::fromSerializableMap(map), s);
    Json aninhado = map;
    aninhado["bloqueioInfo"] = lock;   // the lock may also come as a nested object
    EXPECT_EQ(MesaResumidaStruct::fromSerializableMap(aninhado), s);
    EXPECT_EQ(MesaResumidaStruct::fromSerializableMap(aninhado).bloqueioInfo().dataBloqueio()->timeSpec(), Qt::LocalTime);

    Json estranho = map;
    // Only the exact text "true" counts as true, and a date that is not epoch milliseconds reads
    // as missing. Neither fails the read, unlike the strict fromJson of the response.
    estranho["bloqueada"] = "TRUE";
    estranho["dataCriacao"] = "2026-03-10";
    const MesaResumidaStruct lido = MesaResumidaStruct::fromSerializableMap(estranho);
    EXPECT_FALSE(lido.bloqueada());
    EXPECT_FALSE(lido.dataCriacao().has_value());
}

TEST(MesaResumidaStruct, aMissingTextEqualsAnEmptyOne) {
    MesaResumidaStruct nulo = MesaResumidaResponse::fromJson(resumoJson()).toStruct();
    MesaResumidaStruct vazio = nulo;
    nulo.setClienteNome(std::nullopt);
    vazio.setClienteNome(QString());
    EXPECT_EQ(nulo, vazio);
    // Equal structs must have equal hashes, so the hash has to treat a missing text as empty just
    // as the comparison does.
    EXPECT_EQ(nulo.hashCode(), vazio.hashCode());
    vazio.setClienteNome(QStringLiteral("Maria"));
    EXPECT_FALSE(nulo == vazio);
}

} // namespace
} // namespace pdv
