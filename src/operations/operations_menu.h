/*
 * Declares the operations menu loop and the operating-state listing it offers.
 */
#pragma once

void OperationsMenu();
void ListOperations();
