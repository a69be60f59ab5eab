// What the tests see of the back office: the log of every request (secrets masked) and the faults they
// switch on per route.
"use strict";

const SECRET_KEY = /pass(word)?|token|secret|authorization|credencia/i;
const MASK = "***";

/// A copy of a JSON value with every secret-looking key's value masked.
function maskValue(value) {
  if (Array.isArray(value)) return value.map(maskValue);
  if (value && typeof value === "object") {
    const out = {};
    for (const [key, inner] of Object.entries(value)) {
      if (!SECRET_KEY.test(key) || inner === null || inner === "") out[key] = maskValue(inner);
      else out[key] = typeof inner === "string" ? maskAuthorization(inner) : MASK;
    }
    return out;
  }
  return value;
}

/// "Bearer abc" keeps its scheme, and a scheme without a secret stays as it is: the tests tell a missing
/// token from a present one.
function maskAuthorization(value) {
  if (typeof value !== "string") return value;
  const scheme = /^(Bearer|Token|Basic) /i.exec(value);
  const secret = scheme ? value.slice(scheme[0].length) : value;
  if (secret.trim() === "") return value;
  return (scheme ? scheme[0] : "") + MASK;
}

function maskHeaders(headers) {
  const out = {};
  for (const [name, value] of Object.entries(headers)) {
    if (/^(authorization|cookie|proxy-authorization)$/i.test(name)) out[name] = maskAuthorization(value);
    else out[name] = value;
  }
  return out;
}

/// A body as the log keeps it: parsed JSON masked; other text kept, with anything that looks like a
/// secret assignment masked.
function maskBody(text) {
  if (text === "") return null;
  try {
    return maskValue(JSON.parse(text));
  } catch {
    return text.replace(/((?:pass(?:word)?|token|secret)\w*["']?\s*[:=]\s*["']?)[^"'&\s,}]+/gi, `$1${MASK}`);
  }
}

class Control {
  constructor() {
    this.reset();
  }

  reset() {
    this.entries = [];
    this.faults = [];
  }

  /// Keeps one request; returns the entry so the answer can be added once known.
  record(request, bodyText) {
    const url = new URL(request.url, "http://127.0.0.1");
    const query = {};
    for (const [key, value] of url.searchParams) query[key] = SECRET_KEY.test(key) ? MASK : value;
    const entry = {
      seq: this.entries.length + 1,
      time: new Date().toISOString(),
      method: request.method,
      path: url.pathname,
      query,
      headers: maskHeaders(request.headers),
      body: maskBody(bodyText),
      status: null,
      reason: null,
      fault: null,
      // The store's changes made while the request was handled (exact for a route that does not wait).
      applied: null,
    };
    this.entries.push(entry);
    return entry;
  }

  /// Keeps something that is not an HTTP request (a socket handshake) as a log entry of its own.
  note({ method, path, body, status, reason = null }) {
    this.entries.push({
      seq: this.entries.length + 1,
      time: new Date().toISOString(),
      method,
      path,
      query: {},
      headers: {},
      body: maskValue(body),
      status,
      reason,
      fault: null,
    });
  }

  /// fault: { route: "METHOD /path" (exact path, or a prefix ending in "*"), kind: "status" | "delay" |
  /// "drop" | "unauthorized" | "lose_answer", status (for "status", 500 by default), mensagem (for
  /// "status": the refusal's text, as a back office that refuses the request would word it), ms (for
  /// "delay"), times (how many requests it hits; unlimited when absent, once for "unauthorized") }. "drop" cuts the
  /// connection before the request is handled, "lose_answer" after: the request takes effect and its
  /// answer never arrives.
  addFault(fault) {
    const kinds = ["status", "delay", "drop", "unauthorized", "lose_answer"];
    if (typeof fault !== "object" || fault === null) throw new Error("falha deve ser um objeto");
    if (typeof fault.route !== "string" || !/^[A-Z]+ \//.test(fault.route)) {
      throw new Error('route deve ser "MÉTODO /caminho"');
    }
    if (!kinds.includes(fault.kind)) throw new Error(`kind deve ser um de ${kinds.join(", ")}`);
    const times = fault.times === undefined ? (fault.kind === "unauthorized" ? 1 : Infinity) : Number(fault.times);
    if (!(times > 0)) throw new Error("times deve ser positivo");
    if (fault.mensagem !== undefined && typeof fault.mensagem !== "string") throw new Error("mensagem deve ser um texto");
    this.faults.push({
      route: fault.route,
      kind: fault.kind,
      status: Number(fault.status || 500),
      ms: Number(fault.ms || 0),
      mensagem: fault.mensagem === undefined ? null : fault.mensagem,
      times,
    });
  }

  /// The fault that hits this request, used up by one.
  takeFault(method, path) {
    const key = `${method} ${path}`;
    const index = this.faults.findIndex((f) =>
      f.route.endsWith("*") ? key.startsWith(f.route.slice(0, -1)) : key === f.route);
    if (index < 0) return null;
    const fault = this.faults[index];
    fault.times -= 1;
    if (fault.times <= 0) this.faults.splice(index, 1);
    return fault;
  }
}

module.exports = { Control, maskValue, maskAuthorization, MASK };
