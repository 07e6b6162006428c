#include "search/PastedText.h"

#include "search/LooseText.h"
#include "search/TextFold.h"

PastedText::PastedText(QStringView paste)
    : text(paste.toString()), folded(foldText(paste)), loose(looseText(paste)),
      sources(looseSourceIndexes(paste))
{
    traced = sources.size() == loose.size();
}
