/*
 * Hands the session to the change set part; the rest start default-constructed.
 */
#include "impl/EventSystemImpl.h"

namespace kavro::client {

EventSystemImpl::EventSystemImpl(ClientSession* session, QObject* parent)
    : EventSystem(parent), changes_(session) {}

} // namespace kavro::client
