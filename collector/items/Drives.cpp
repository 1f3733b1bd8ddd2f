// One block per logical drive: type, and for drives with fixed media the
// volume label, file system and space.
#include <cinttypes>
#include <cstring>

#include "Items.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace {

struct DriveTypeNameEntry {
    UINT type;
    const char* name;
};

const DriveTypeNameEntry DriveTypeNames[] = {
    {DRIVE_REMOVABLE, "リムーバブル"},
    {DRIVE_FIXED, "固定ディスク"},
    {DRIVE_REMOTE, "ネットワークドライブ"},
    {DRIVE_CDROM, "ＣＤ－ＲＯＭ"},
    {DRIVE_RAMDISK, "ＲＡＭディスク"},
};

// Room for all 26 roots of four bytes and the list's terminator.
const size_t kDriveStringsSize = 26 * 4 + 1;

using GetDiskFreeSpaceExFunction = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER,
                                                 PULARGE_INTEGER);

struct DiskSpace {
    uint64_t total = 0;
    uint64_t free = 0;
};

// The 64-bit call; zeros when the system lacks it or it fails.
DiskSpace ExtendedDiskSpace(const char* root)
{
    DiskSpace space;
    auto getEx = LookUpLoaded<GetDiskFreeSpaceExFunction>(RunTimeFunction::DiskFreeSpaceEx);
    ULARGE_INTEGER callerFree = {}, total = {}, free = {};
    if (getEx && getEx(root, &callerFree, &total, &free)) {
        space.total = total.QuadPart;
        space.free = free.QuadPart;
    }
    return space;
}

std::string MegaBytes(uint64_t bytes)
{
    return Format("%" PRIu64, bytes >> 20);
}

// Drives whose media come and go are not asked for a volume: the query
// could wait on an empty floppy or CD drive.
bool HasVolumeLines(UINT type, bool networkTypeOnly)
{
    if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM)
        return false;
    return !(networkTypeOnly && type == DRIVE_REMOTE);
}

}  // namespace

const char* DriveTypeName(UINT type)
{
    for (const DriveTypeNameEntry& entry : DriveTypeNames) {
        if (entry.type == type)
            return entry.name;
    }
    return "不明";
}

bool UsesExtendedDiskSpace(const OSVERSIONINFOA& version)
{
    return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && LOWORD(version.dwBuildNumber) > 1000;
}

void SurveyContext::AppendDriveType(UINT type)
{
    report.Append(DriveTypeName(type)).Append("\n");
}

void SurveyContext::AppendDiskSpace(const char* root)
{
    DiskSpace space;
    if (UsesExtendedDiskSpace(osVersion)) {
        space = ExtendedDiskSpace(root);
    } else {
        DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
        if (GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) {
            uint64_t cluster = static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector;
            space.total = totalClusters * cluster;
            space.free = freeClusters * cluster;
        } else {
            report.Append("GetDiskFreeSpace Error\n");
        }
    }
    uint64_t used = space.total >= space.free ? space.total - space.free : 0;
    report.Append("    合計：").Append(MegaBytes(space.total));
    report.Append("MB 使用：").Append(MegaBytes(used));
    report.Append("MB 空き：").Append(MegaBytes(space.free)).Append("MB").Append("\n");
}

void SurveyContext::CollectDrive()
{
    report.Append("ドライブ情報\n");
    char drives[kDriveStringsSize] = {};
    DWORD length = GetLogicalDriveStringsA(sizeof drives, drives);
    if (length == 0) {
        report.Append("GetLogicalDriveStrings Error\n");
    } else if (length >= sizeof drives) {
        drives[0] = '\0';  // too long to hold: the buffer's contents are not the list
    }

    // Each entry is a root such as "c:\" and its terminator; the list ends
    // with an empty entry.  The last byte of the buffer is always a terminator.
    for (char* root = drives; root < drives + sizeof drives && *root; root += std::strlen(root) + 1) {
        CharUpperA(root);
        report.Append("  ").AppendChar(root[0]).Append("ドライブ：");
        UINT type = GetDriveTypeA(root);
        AppendDriveType(type);
        if (!HasVolumeLines(type, settings->DriveN))
            continue;

        char label[kShortTextSize] = {};
        char fileSystem[kShortTextSize] = {};
        if (!GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, fileSystem,
                                   sizeof fileSystem)) {
            report.Append("GetVolumeInformation Error\n");
            label[0] = fileSystem[0] = '\0';
        }
        label[sizeof label - 1] = fileSystem[sizeof fileSystem - 1] = '\0';
        report.Append("    ボリュームラベル：").AppendValue(label[0] ? label : "(なし)");
        report.Append(" ファイルシステム：").AppendValue(fileSystem).Append("\n");
        AppendDiskSpace(root);
    }
    report.Append("\n");
}

}  // namespace zkr
