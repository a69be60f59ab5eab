// The answer to the terminal's connectivity probe: a HEAD (or GET) of the server's root answers 200, so a
// terminal whose configuration names only this server finds itself online while it runs.
"use strict";

function register(app) {
  const alive = () => ({ status: 200, body: { status: "ok" } });
  app.router.add("HEAD", "/", alive);
  app.router.get("/", alive);
}

module.exports = { register };
