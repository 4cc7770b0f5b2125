/*
 * Constructor and destructor are defined here because the unique_ptr members need the complete
 * MainMenu and Carousel types to delete them.
 */
#include "meta/MetaState.h"

#include "meta/MainMenu.h"
#include "meta/TobrelAd.h"

MetaState::MetaState() = default;
MetaState::~MetaState() = default;
