// Survey items whose collectors are still to come: each appends nothing yet.
#include "SurveyContext.h"

void SurveyContext::CollectRootDir() {}
void SurveyContext::CollectProgramFiles() {}
void SurveyContext::CollectStartMenu() {}
void SurveyContext::CollectApplication() {}
void SurveyContext::CollectDirectories() {}
void SurveyContext::CollectFiles() {}
void SurveyContext::CollectIncludes() {}
void SurveyContext::CollectRegistryKeys() {}
