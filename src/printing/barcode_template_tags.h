#pragma once
// The help text of the label template file BRCD.txt: each tag it may hold and
// the batch field it stands for.
#include <QString>

// 35 lines "<TAG> : FIELD", each followed by a carriage return alone.
QString BarcodeTemplateTags();
