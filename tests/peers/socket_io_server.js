// The table-sharing server's socket.io side as the tests need it: the reference socket.io server on
// 127.0.0.1, path "/ws", driven by JSON commands on stdin and reporting on stdout, one line each.
//
//   node socket_io_server.js [pingInterval ms] [pingTimeout ms]
//
// stdout: "ready <port>", then {"connection": auth}, {"refused": auth}, {"disconnect": reason}
// stdin:  {"cmd": "emit", "event": name, "args": [...]}   every connected client receives the event
//         {"cmd": "disconnect"}                          the server disconnects every client
//         {"cmd": "silence"}                             the server stops pinging its current clients
//         {"cmd": "raw", "frame": text}                  every connected client receives the text frame as is
// A client whose token starts with "Bearer recusado" is refused with "Token inválido".
"use strict";

const http = require("http");
const readline = require("readline");
const { Server } = require("socket.io");

const pingInterval = Number(process.argv[2] || 25000);
const pingTimeout = Number(process.argv[3] || 20000);

const report = (line) => process.stdout.write(JSON.stringify(line) + "\n");

const httpServer = http.createServer();
const io = new Server(httpServer, { path: "/ws", transports: ["websocket"], pingInterval, pingTimeout });

io.use((socket, next) => {
  const auth = socket.handshake.auth || {};
  if (typeof auth.token === "string" && auth.token.startsWith("Bearer recusado")) {
    report({ refused: auth });
    next(new Error("Token inválido"));
    return;
  }
  next();
});

io.on("connection", (socket) => {
  report({ connection: socket.handshake.auth });
  socket.on("disconnect", (reason) => report({ disconnect: reason }));
});

readline.createInterface({ input: process.stdin }).on("line", (line) => {
  if (!line.trim()) return;
  const command = JSON.parse(line);
  if (command.cmd === "emit") {
    io.emit(command.event, ...(command.args || []));
  } else if (command.cmd === "disconnect") {
    io.disconnectSockets(true);
  } else if (command.cmd === "raw") {
    // Past the protocol's encoder: what a broken or hostile server could send.
    for (const socket of io.of("/").sockets.values()) socket.conn.transport.socket.send(command.frame);
  } else if (command.cmd === "silence") {
    // Neither pings nor waits for pongs any more, so only the client can notice the silence.
    for (const socket of io.of("/").sockets.values()) {
      const conn = socket.conn;
      clearTimeout(conn.pingIntervalTimer);
      clearTimeout(conn.pingTimeoutTimer);
      conn.schedulePing = () => {};
      conn.resetPingTimeout = () => {};
    }
  }
});

// Ends with the test that started it.
process.stdin.on("end", () => process.exit(0));

httpServer.listen(0, "127.0.0.1", () => {
  process.stdout.write(`ready ${httpServer.address().port}\n`);
});
