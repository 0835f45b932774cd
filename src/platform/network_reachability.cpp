/*
 * Walks the getifaddrs list and stops at the first interface that is up, running, not loopback and
 * holding an IPv4 or IPv6 address. Entries without an address count as AF_UNSPEC. A failed
 * getifaddrs answers false.
 */
#include "platform/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

bool GetIsNetworkConnected() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool connected = false;
  for (ifaddrs const* entry = list; entry != nullptr && !connected; entry = entry->ifa_next) {
    unsigned const flags = entry->ifa_flags;
    bool const active = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    int const family = entry->ifa_addr != nullptr ? entry->ifa_addr->sa_family : AF_UNSPEC;
    connected = active && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return connected;
}
