#ifndef VELMORA_CALL_STATUS_H
#define VELMORA_CALL_STATUS_H

// The result of every gateway operation, singleton init and handler.
constexpr int kNoError = 0;
constexpr int kError = -1;

#endif
