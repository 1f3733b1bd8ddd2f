// Both shipped programs carry the application manifest that makes Windows
// Vista and later run them as the user (no writes redirected to the
// VirtualStore) and tell them the true Windows version.
#include <gtest/gtest.h>

#include <string>

#include "driver.h"

TEST(Manifest, BothProgramsRunAsInvokerAndKnowWindows10)
{
    for (const char* program : {"ZKR.exe", "ZKRSet.exe"}) {
        std::string path = e2e::ProgramDir() + "\\" + program;
        HMODULE image = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, image) << path;
        HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
        ASSERT_NE(nullptr, found) << program << " has no manifest";
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(image, found)));
        std::string manifest(bytes, SizeofResource(image, found));
        EXPECT_NE(std::string::npos, manifest.find("level=\"asInvoker\"")) << program;
        EXPECT_NE(std::string::npos, manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")) << program;
        FreeLibrary(image);
    }
}
