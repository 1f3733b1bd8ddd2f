// ZKR: surveys this PC and writes the report that ZKR.ini asks for.
#include "core/SurveyContext.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // The window reaches the context through its own window data, set when
    // it is created, so no global pointer is needed.
    zkr::SurveyContext* survey = new zkr::SurveyContext(instance);
    if (!survey->ready)
        return 1;  // the error box has been shown; nothing to tear down
    survey->RunSurvey();

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    delete survey;
    return 0;
}
