// ZKRSet: the settings editor of the collector ZKR.  It edits ZKR.ini in the
// current directory.
#include "FAbout.h"
#include "FReg.h"
#include "FSetting.h"
#include "FZKRSet.h"
#include "Product.h"

// The system calls WinMain by its global name; the editor's own code is in
// namespace zkrset.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    using namespace zkrset;
    try {
        Application.Initialize(instance);
        Application.Title = ZKR_APP_TITLE;
        Application.CreateForm(frmZKRSet);
        Application.CreateForm(frmSetting);
        Application.CreateForm(frmReg);
        Application.CreateForm(frmAbout);
        Application.Run();
    } catch (const std::exception& error) {
        Application.ShowException(error);
    }
    Application.DestroyForms();
    return 0;
}
