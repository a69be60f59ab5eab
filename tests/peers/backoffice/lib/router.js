// A small router: routes are "METHOD /path/:param" patterns; a handler gets the request context and
// answers with reply(status, body) or by taking the response over itself (the sync stream).
"use strict";

class HttpError extends Error {
  constructor(status, reason) {
    super(reason);
    this.status = status;
  }
}

class Router {
  constructor() {
    this.routes = [];
  }

  /// pattern: "/api/v1/mesas/:id/lock"; a ":name" segment matches one path segment, percent-decoded.
  add(method, pattern, handler) {
    const names = [];
    const source = pattern
      .split("/")
      .map((part) => {
        if (part.startsWith(":")) {
          names.push(part.slice(1));
          return "([^/]+)";
        }
        return part.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
      })
      .join("/");
    this.routes.push({ method, pattern, regex: new RegExp(`^${source}$`), names, handler });
  }

  get(pattern, handler) { this.add("GET", pattern, handler); }
  post(pattern, handler) { this.add("POST", pattern, handler); }
  patch(pattern, handler) { this.add("PATCH", pattern, handler); }
  put(pattern, handler) { this.add("PUT", pattern, handler); }
  delete(pattern, handler) { this.add("DELETE", pattern, handler); }

  /// The route for a request: { route, params } or { allowed } when the path exists under other methods.
  match(method, path) {
    const allowed = [];
    for (const route of this.routes) {
      const found = route.regex.exec(path);
      if (!found) continue;
      if (route.method !== method) {
        allowed.push(route.method);
        continue;
      }
      const params = {};
      route.names.forEach((name, i) => {
        try {
          params[name] = decodeURIComponent(found[i + 1]);
        } catch {
          throw new HttpError(400, `Segmento de caminho inválido: ${found[i + 1]}`);
        }
      });
      return { route, params };
    }
    return { allowed };
  }

  /// Every route as "METHOD pattern", in registration order.
  list() {
    return this.routes.map((r) => `${r.method} ${r.pattern}`);
  }
}

module.exports = { Router, HttpError };
