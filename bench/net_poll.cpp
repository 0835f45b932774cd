// The per-step socket poll when nothing arrives: ProcessNetworking over 60 idle datagram sockets of the table
// and one server with 50 idle connected clients, against one poll() over the same 111 descriptors. The
// server is made with the debugger flag, whose clients take no slot of the table, so that the 60 plain
// sockets fit beside it. After the runs the program prints the poll's time divided by the raw poll's.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "net/net_lifecycle.h"
#include "net/server.h"
#include "net/socket_table.h"
#include "ratio_reporter.h"

namespace {

constexpr int kPlainSockets = 60;
constexpr int kClients = 50;

class QuietConsole : public tagIConsole {
 public:
  bool Create(wchar_t const*, bool) override { return true; }
  void Output(char const*, ...) override {}
};

// The table filled once for both runs, and the peers' ends of the clients.
struct IdleTable {
  IdleTable() {
    static QuietConsole quiet;
    dbg_csol = &quiet;
    MemoryManager::Init();
    g_NetworkBindAddress = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < kPlainSockets; ++i) {
      const int id = AllocSocket();
      auto* s = new qjSocket(eSocketType_UDP);
      s->CreateSocket();
      s->AllocateBuffer(65536);
      s->m_ID = id;
      g_SocketPool[id].m_pSocket = s;
    }
    const int id = AllocSocket();
    server = new qjServer(false);
    server->Init(eSocketType_TCP, 0, kClients, true);
    server->SetSocketID(id);
    g_SocketPool[id].m_pServer = server;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(static_cast<uint16_t>(server->m_pListen->m_Port));
    // One at a time, the server accepting each before the next (its backlog is small).
    for (int i = 0; i < kClients; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      fcntl(fd, F_SETFL, O_NONBLOCK);
      connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target);
      peers.push_back(fd);
      for (int step = 0; step < 2000 && server->m_ClientCount <= i; ++step) {
        ProcessNetworking();
        if (server->m_ClientCount <= i) usleep(500);
      }
    }
    for (const SocketPoolSlot& slot : g_SocketPool)
      if (slot.m_pSocket != nullptr) descriptors.push_back(pollfd{slot.m_pSocket->m_Descriptor, POLLIN, 0});
    for (qjSocket* entry : server->m_Watch)
      if (entry != nullptr) descriptors.push_back(pollfd{entry->m_Descriptor, POLLIN, 0});
  }
  ~IdleTable() {
    QuitNetworkingFunctions();
    for (int fd : peers) close(fd);
  }
  qjServer* server = nullptr;
  std::vector<int> peers;
  std::vector<pollfd> descriptors;
};

IdleTable* g_table = nullptr;

IdleTable& Table() { return *g_table; }

void BM_ProcessNetworking(benchmark::State& state) {
  IdleTable& table = Table();
  if (table.server->m_ClientCount != kClients || table.descriptors.size() != kPlainSockets + kClients + 1) {
    state.SkipWithError("the table could not be filled");
    return;
  }
  for (auto _ : state) ProcessNetworking();
}

void BM_RawPoll(benchmark::State& state) {
  IdleTable& table = Table();
  for (auto _ : state) {
    const int ready = poll(table.descriptors.data(), table.descriptors.size(), 0);
    benchmark::DoNotOptimize(ready);
  }
}

}  // namespace

BENCHMARK(BM_ProcessNetworking)->UseRealTime();
BENCHMARK(BM_RawPoll)->UseRealTime();

int main(int argc, char** argv) {
  IdleTable table;
  g_table = &table;
  return RunAndPrintRatio(argc, argv, "ProcessNetworking / raw poll ratio = %.2f\n", "BM_ProcessNetworking/real_time",
                          "BM_RawPoll/real_time");
}
