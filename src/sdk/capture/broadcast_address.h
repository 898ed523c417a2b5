#pragma once
// Where a broadcast is served and how a viewer names it: a numeric IP address (never a name to look
// up) and a port, and the stream's address "http://<host>:<port>/live.ts".

#include <QString>
#include <QStringList>

inline constexpr int kDefaultBroadcastPort = 8090;
inline constexpr const char* kBroadcastPath = "/live.ts";

// A numeric IPv4 or IPv6 address.
bool IsNumericHostAddress(const QString& host);
// The stream's address; an IPv6 host goes in brackets.
QString BroadcastUrl(const QString& host, int port);
// The addresses a broadcast may be served on, loopback first: 127.0.0.1, then each running network
// interface's IPv4 address, then 0.0.0.0 (every interface).
QStringList BroadcastHostChoices();
