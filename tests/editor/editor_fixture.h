// Helpers for tests of the editor's forms: keys sent the way a user's reach
// a form, and a fixture that runs the main form in a directory of its own.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "FAbout.h"
#include "FReg.h"
#include "FSetting.h"
#include "FZKRSet.h"
#include "temp_dir.h"

namespace zkrset {

// Posts a key press to the window with the focus and handles the messages,
// so that the form's dialog keys go through IsDialogMessage.
void PressKey(WPARAM key);
// Posts a character to the window with the focus, as typing does.
void TypeChar(char c);
// Handles the waiting messages.
void Pump();
// Runs action once from inside the next message loop, such as a modal
// form's.
void DuringNextLoop(std::function<void()> action);

// Chooses an item of an editable combo box as a user does: drops the list
// down and clicks the item.
void ChooseItem(TComboBox& combo, int index);

// The tooltip a form shows for a control.
std::string TipOf(TForm& form, TControl& control);

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes ZKR.ini (unless text is null), makes the main form and shows it,
    // which loads the file.
    TfrmZKRSet& Open(const char* text);
    std::string SettingsPath() const { return dir.File("ZKR.ini"); }
    std::string Written() const { return ReadFileBytes(SettingsPath()); }
    bool WasWritten() const { return FileExists(SettingsPath()); }

    TempDir dir;
    std::unique_ptr<TfrmSetting> setting;
    std::unique_ptr<TfrmReg> reg;
    std::unique_ptr<TfrmAbout> about;
    std::unique_ptr<TfrmZKRSet> form;

private:
    std::string previousDirectory;
};

}  // namespace zkrset
