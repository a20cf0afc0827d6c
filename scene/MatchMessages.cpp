/*
 * Resolves the message port to the installed implementation or the inert fallback.
 */
#include "scene/MatchMessages.h"

#include "app/core/GameSingletons.h"

MatchMessages& TheMatchMessages() {
    return GamePort<MatchMessages, InertMatchMessages>(GameSingletons::MatchMessagesPort);
}
