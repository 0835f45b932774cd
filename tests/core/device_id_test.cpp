// The device identifier: the primary interface rule, the machine-id fallback, and the test override.
#include "core/device_id.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "core/memory_manager.h"
#include "support/temp_directory.h"

namespace {

// A fake network-interface folder: each interface gets an address file, and a device entry when physical.
void AddInterface(const TempDirectory& net, const std::string& name, const std::string& address, bool physical) {
  mkdir((net / name).c_str(), 0755);
  net.WriteFile(name + "/address", address + "\n");
  if (physical) mkdir((net / (name + "/device")).c_str(), 0755);
}

}  // namespace

// These are the standard SHA-1 digests of "abc" and of the empty text.
TEST(DeviceId, Sha1HexIsLowercaseFortyDigits) {
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// Interfaces are tried in name order. a0 is skipped because it has no device entry, and b0 because
// its address is all zero, so c0 is chosen and d0 is never reached. The machine-id file is not
// used when an interface qualifies.
TEST(DeviceId, FirstPhysicalInterfaceByNameWithANonZeroAddress) {
  TempDirectory net;
  AddInterface(net, "a0", "11:22:33:44:55:66", false);  // virtual: no device entry
  AddInterface(net, "b0", "00:00:00:00:00:00", true);   // physical but zero
  AddInterface(net, "c0", "aa:bb:cc:dd:ee:0f", true);
  AddInterface(net, "d0", "01:02:03:04:05:06", true);
  TempDirectory other;
  other.WriteFile("machine-id", "ignored\n");
  // The address is hashed in its upper-case text form.
  EXPECT_EQ(ComputeDeviceIdentifier(net.path().c_str(), (other / "machine-id").c_str()),
            Sha1Hex("AA:BB:CC:DD:EE:0F"));
}

// The loopback interface is virtual, so the machine-id text is hashed with its trailing newline
// removed. If that file is missing, or the interface folder itself is missing, the result is
// empty.
TEST(DeviceId, MachineIdWhenNoInterfaceQualifiesAndEmptyWhenNeither) {
  TempDirectory net;
  AddInterface(net, "lo", "00:00:00:00:00:00", false);
  TempDirectory other;
  other.WriteFile("machine-id", "0123abcd\n");
  EXPECT_EQ(ComputeDeviceIdentifier(net.path().c_str(), (other / "machine-id").c_str()), Sha1Hex("0123abcd"));
  EXPECT_EQ(ComputeDeviceIdentifier(net.path().c_str(), (other / "missing").c_str()), "");
  EXPECT_EQ(ComputeDeviceIdentifier((other / "no-net").c_str(), nullptr), "");
}

// QJUDID hands back a MemoryManager block holding the override text. With the override cleared,
// GetUDID computes the identifier from the real system paths and returns a block freed with
// std::free.
TEST(DeviceId, QJUDIDCopiesTheOverrideOrTheDevicesOwn) {
  SetUDIDOverride("fixed");
  char* id = nullptr;
  QJUDID(&id);
  ASSERT_NE(id, nullptr);
  EXPECT_STREQ(id, "fixed");
  MemoryManager::Free(id);

  SetUDIDOverride(nullptr);
  char* own = GetUDID();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(std::string(own), ComputeDeviceIdentifier("/sys/class/net", "/etc/machine-id"));
  std::free(own);
}

namespace {
// The salt is appended to the same upper-case address text before hashing, and a null salt gives
// the unsalted identifier. With nothing to hash, the result is empty even when a salt is given.
TEST(DeviceId, SaltedIdentifierHashesTheSameTextFollowedByTheSalt) {
  TempDirectory net;
  AddInterface(net, "eth0", "aa:bb:cc:dd:ee:0f", true);
  EXPECT_EQ(UDIDWithSalt("pepper", net.path().c_str(), nullptr), Sha1Hex("AA:BB:CC:DD:EE:0Fpepper"));
  EXPECT_EQ(UDIDWithSalt(nullptr, net.path().c_str(), nullptr), ComputeDeviceIdentifier(net.path().c_str(), nullptr));
  EXPECT_EQ(UDIDWithSalt("pepper", (net / "none").c_str(), (net / "none").c_str()), "");
}
}  // namespace
