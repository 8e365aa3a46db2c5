#include "platform/input/InputModule.h"

#include "platform/input/Input.h"

InputModule::InputModule() { ::Input::Reset(); }

void InputModule::Input() { ::Input::Update(); }
