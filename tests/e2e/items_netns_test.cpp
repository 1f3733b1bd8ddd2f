// The Winsock and NetBIOS items inside network namespaces of their own
// (items-netns.sh, which says in ZKR_NETNS which one this run is in): the
// host name and addresses come from the namespace's interfaces alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "items_run.h"

using namespace items;

namespace {

class Namespace : public ::testing::Test {
protected:
    void RequireLayout(const char* layout)
    {
        const char* current = std::getenv("ZKR_NETNS");
        if (!current || std::strcmp(current, layout) != 0)
            GTEST_SKIP() << "runs in the namespace \"" << layout << "\" of items-netns.sh (as root)";
    }
};

class NetnsTwoAdapters : public Namespace {
protected:
    void SetUp() override { RequireLayout("two"); }
};

class NetnsNoAdapter : public Namespace {
protected:
    void SetUp() override { RequireLayout("none"); }
};

class NetnsRouted : public Namespace {
protected:
    void SetUp() override { RequireLayout("routed"); }
};

}  // namespace

// Wine answers the host's own name from its interfaces: only the first
// address is shown.
TEST_F(NetnsTwoAdapters, WinsockShowsTheFirstAddress)
{
    Lines lines = RunReport("netns-winsock", Flags({"Winsock"}));
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("WinSock による情報取得", lines[0]);
    EXPECT_EQ("  ホスト名：zkr9-host", lines[1]);
    EXPECT_TRUE(lines[2] == "  ＩＰアドレス：192.0.2.1" || lines[2] == "  ＩＰアドレス：198.51.100.1") << lines[2];
    EXPECT_EQ("", lines[3]);
}

// In the order of the interfaces: the veth peer zkr9-b is made first.
TEST_F(NetnsTwoAdapters, NetbiosListsEachAdapterAddress)
{
    EXPECT_EQ((Lines{"Netbios によるＭａｃアドレスの列挙", "  02-00-5E-00-53-01", "  00-40-05-1A-2B-FF", ""}),
              RunReport("netns-netbios", Flags({"Netbios"})));
}

// Without an address or a resolver the lookup fails: its error is shown.
TEST_F(NetnsNoAdapter, WinsockWithoutAddress)
{
    EXPECT_EQ((Lines{"WinSock による情報取得", "  ホスト名：zkr9-host", "  ＩＰアドレス：取得不能 Error Code =11002", ""}),
              RunReport("netns-none-winsock", Flags({"Winsock"})));
}

TEST_F(NetnsNoAdapter, NetbiosWithoutAdapters)
{
    EXPECT_EQ((Lines{"Netbios によるＭａｃアドレスの列挙", ""}), RunReport("netns-none-netbios", Flags({"Netbios"})));
}

// What Wine's IP helper gives, in the order of the interfaces (the veth
// peer zkr9-b made first): no route, so no gateway, and DHCP told on with
// no server, as Wine tells it of every interface; a resolver file without
// servers means the resolver's default, the loopback.
TEST_F(NetnsTwoAdapters, NetAdapters)
{
    EXPECT_EQ((Lines{"ネットワークアダプタの情報", "  アダプタ：zkr9-b", "    アダプタアドレス：02-00-5E-00-53-01",
                     "    ＩＰアドレス：198.51.100.1 255.255.255.0", "    ゲートウエイ：0.0.0.0", "    ＤＨＣＰ：有効",
                     "    ＤＨＣＰサーバ：", "    ＤＮＳサーバ：127.0.0.1", "  アダプタ：zkr9-a",
                     "    アダプタアドレス：00-40-05-1A-2B-FF", "    ＩＰアドレス：192.0.2.1 255.255.255.0",
                     "    ゲートウエイ：0.0.0.0", "    ＤＨＣＰ：有効", "    ＤＨＣＰサーバ：", "    ＤＮＳサーバ：127.0.0.1",
                     ""}),
              RunReport("netns-adapters", Flags({"NetAdapters"})));
}

// Each address of an interface with its mask, the default route's gateway
// on its interface alone, each server of the resolver file; the same on
// every Windows, as each has (or is given) the IP helper library.
TEST_F(NetnsRouted, NetAdapters)
{
    const Lines expected = {"ネットワークアダプタの情報", "  アダプタ：zkr9-b", "    アダプタアドレス：02-00-5E-00-53-01",
                            "    ＩＰアドレス：198.51.100.1 255.255.255.0", "    ゲートウエイ：0.0.0.0", "    ＤＨＣＰ：有効",
                            "    ＤＨＣＰサーバ：", "    ＤＮＳサーバ：192.0.2.53", "    ＤＮＳサーバ：198.51.100.53",
                            "  アダプタ：zkr9-a", "    アダプタアドレス：00-40-05-1A-2B-FF",
                            "    ＩＰアドレス：192.0.2.1 255.255.255.0", "    ＩＰアドレス：203.0.113.9 255.255.255.192",
                            "    ゲートウエイ：192.0.2.254", "    ＤＨＣＰ：有効", "    ＤＨＣＰサーバ：",
                            "    ＤＮＳサーバ：192.0.2.53", "    ＤＮＳサーバ：198.51.100.53", ""};
    const struct {
        const char* version;
        const char* exe;
    } cases[] = {{"win95", "ZKR95.exe"}, {"win98", "ZKR98.exe"}, {"nt40", "ZKRNT.exe"},
                 {"win2k", "ZKR2K.exe"}, {"winxp", "ZKRXP.exe"}, {"win10", "ZKR10.exe"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        PretendedVersion pretend(c.exe, c.version);
        EXPECT_EQ(expected, RunReport(std::string("netns-routed-") + c.version, Flags({"NetAdapters"}), c.exe));
    }
}

// The loopback is never an adapter: none at all, the heading alone.
TEST_F(NetnsNoAdapter, NetAdapters)
{
    EXPECT_EQ((Lines{"ネットワークアダプタの情報", ""}), RunReport("netns-none-adapters", Flags({"NetAdapters"})));
}
