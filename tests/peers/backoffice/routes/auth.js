// The terminal's session with the back office: login, the current user and the periodic check-in.
"use strict";

const { HttpError } = require("../lib/router");

function register(app) {
  const { router } = app;

  router.post("/api/v1/auth/login/pdv", (ctx) => {
    const body = ctx.body;
    if (!body || typeof body !== "object" || Array.isArray(body)) {
      throw new HttpError(400, "O corpo do login deve ser um objeto JSON");
    }
    if (typeof body.username !== "string" || typeof body.password !== "string") {
      throw new HttpError(400, "Informe username e password");
    }
    const account = app.account(body.username, body.password);
    if (!account) {
      return { status: 401, body: { mensagemAmigavel: "Usuário ou senha inválidos.", type: "INVALID_CREDENTIALS" } };
    }
    const terminals = app.store.rows("terminal");
    const code = typeof body.codigoTerminal === "string" ? body.codigoTerminal.trim() : "";
    let terminalId = account.terminalId;
    if (code !== "") {
      const terminal = terminals.find((t) => t.codigo_interno === code);
      if (!terminal) return { status: 404, body: { mensagemAmigavel: `Terminal ${code} não encontrado.` } };
      terminalId = terminal.id;
    }
    const token = app.issueToken("sessao", account, terminalId);
    return { status: 200, body: { accessToken: token, refreshToken: `${token}-r`, terminalId } };
  });

  router.get("/api/v1/auth/me", (ctx) => {
    const session = app.requireToken(ctx, "sessao");
    return {
      status: 200,
      body: { username: session.account.username, empresaId: session.account.empresaId, terminalId: session.terminalId },
    };
  });

  router.post("/api/v1/operacao-pdv/terminais/checkin", (ctx) => {
    const session = app.requireToken(ctx, "sessao");
    const body = ctx.body;
    if (!body || typeof body !== "object" || typeof body.versaoApk !== "string") {
      throw new HttpError(400, "O check-in deve informar modeloDispositivo, versaoApk e buildNumber");
    }
    const terminal = app.store.row("terminal", session.terminalId);
    if (terminal) {
      app.store.patch("terminal", terminal.id, {
        versao_apk: body.versaoApk,
        modelo_dispositivo: typeof body.modeloDispositivo === "string" ? body.modeloDispositivo : terminal.modelo_dispositivo,
      });
      app.store.changed();
    }
    return { status: 200, body: { terminalId: session.terminalId, ultimoCheckin: new Date().toISOString() } };
  });
}

module.exports = { register };
