#pragma once
// The step's asynchronous pass: finished requests of the request list (runner/async/async_request.h) become
// asynchronous events ("other" events 60 to 75) with their ds_map readable as async_load.
//
// The pass holds "HttpMutex" and "DsMutex" while the events' game code runs: a producer on another thread
// that posts a result meanwhile waits until the pass is over, and game code must never wait for such a
// thread (it would deadlock). Both locks are recursive, so game code may make new requests.

// Once per step: the platform's own queues (push notifications, script callbacks), then every active record
// of the list in order. A finished record is unlinked, its process callback names the event and its map, the
// event runs, the map is destroyed, the clean-up runs, the record is deleted and the walk starts again from
// the head. A record reporting progress raises event 62 with a progress map and stays. async_load is -1
// before and after each event.
void HandleAsyncEvents();
// Runs asynchronous event `number` for every instance that has it (own or inherited), skipping instances
// made during the pass, deactivated ones and those marked for removal; not filtered by a pending room
// change. Numbers outside 60 to 75, and 65, 66 and 68 (dispatched by networking itself), run nothing.
void HandleWebEvent(int number);
