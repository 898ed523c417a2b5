/*
 * Checks, formats and lists the addresses a broadcast can use, without any name lookup.
 */
#include "sdk/capture/broadcast_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <memory>

bool IsNumericHostAddress(const QString& host) {
    // Characters outside Latin-1 do not survive as digits, so such text fails the parsing below.
    const QByteArray text = host.trimmed().toLatin1();
    in6_addr v6{};
    in_addr v4{};
    return !text.isEmpty() && (inet_pton(AF_INET, text.constData(), &v4) == 1 ||
                               inet_pton(AF_INET6, text.constData(), &v6) == 1);
}

QString BroadcastUrl(const QString& host, int port) {
    const QString h = host.trimmed();
    // Only an IPv6 address contains colons, which would otherwise run into the port's: "::1"
    // becomes "[::1]".
    const QString shown = h.contains(u':') ? QStringLiteral("[%1]").arg(h) : h;
    return QStringLiteral("http://%1:%2%3").arg(shown).arg(port).arg(QLatin1String(kBroadcastPath));
}

QStringList BroadcastHostChoices() {
    QStringList hosts{QStringLiteral("127.0.0.1")};
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        // Frees the whole list on leaving the block; the loop only borrows its entries.
        const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owned(list, &freeifaddrs);
        for (const ifaddrs* a = list; a; a = a->ifa_next) {
            // An interface may have no address at all, so null is tested before the family.
            // Loopback is skipped because the list already starts with it.
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP) ||
                (a->ifa_flags & IFF_LOOPBACK))
                continue;
            char text[INET_ADDRSTRLEN] = {};
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            // An address shared by several interfaces is listed once.
            if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) && !hosts.contains(QLatin1String(text)))
                hosts << QString::fromLatin1(text);
        }
    }
    hosts << QStringLiteral("0.0.0.0");
    return hosts;
}
