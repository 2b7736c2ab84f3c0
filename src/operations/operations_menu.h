/*
 * Two operations entry points that take no arguments and report nothing back.
 */
#pragma once

namespace brona::detail {

void OperationsMenu();
void ListOperations();

}  // namespace brona::detail
