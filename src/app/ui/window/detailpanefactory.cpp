/*
 * Keeps one pane factory for the whole program, empty until install replaces it.
 */
#include "detailpanefactory.h"

namespace DetailPanes {

DetailPaneFactory &installed()
{
    static DetailPaneFactory factory;
    return factory;
}

void install(DetailPaneFactory factory)
{
    installed() = std::move(factory);
}

}
