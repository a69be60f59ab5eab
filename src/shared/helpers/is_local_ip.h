#pragma once

#include <QString>

namespace pdv {

/// Whether the text is an IP address of a private or link-local network: IPv4 10/8, 172.16/12,
/// 192.168/16 and 169.254/16; IPv6 written starting with "fe80", "fc" or "fd". Loopback, host names and
/// anything that is not a strictly written address give false. Never throws.
[[nodiscard]] bool isLocalIp(const QString &text);

} // namespace pdv
