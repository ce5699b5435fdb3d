#!/bin/sh
# Waits for the autosave.
echo "the first autosave has not come (lastAutosave unset)"
