#pragma once
#include "meta/quests/TicketPopup.h"

// Two earning popups of their own types, so each can be opened by type.
class EarnEnergyPopup : public EarnResoucesPopup {};
class EarnGemPopup : public EarnResoucesPopup {};
