// The form layer, all of it.
#pragma once
#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Dialogs.h"
#include "forms/Form.h"
#include "forms/TreeView.h"
