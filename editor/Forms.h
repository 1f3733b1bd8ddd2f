// The form layer for a form's code: the application, the forms, their
// controls and the dialogs.
#pragma once
#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Dialogs.h"
#include "forms/Form.h"
#include "forms/TreeView.h"
