// ZKR: surveys this PC and writes the report that ZKR.ini asks for.
#include "core/SurveyContext.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    SurveyContext* survey = new SurveyContext(instance);
    theSurvey = survey;
    if (!survey->ready)
        return 1;  // the error box has been shown; nothing to tear down
    survey->RunSurvey();

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    delete survey;
    theSurvey = nullptr;
    return 0;
}
