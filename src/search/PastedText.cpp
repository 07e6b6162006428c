#include "search/PastedText.h"

#include "search/LooseText.h"
#include "search/TextFold.h"

PastedText::PastedText(QStringView paste) : text(paste.toString()), folded(foldText(paste))
{
    loose = looseTextByCharacter(paste, &sources);
    traced = sources.size() == loose.size();
}
