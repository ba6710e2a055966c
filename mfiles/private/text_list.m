function list = text_list(list, what)
  % LIST, names or texts, as the engine takes a list: a 1-by-n cell of char rows. A char row or a
  % string is a list of one; a cell of texts or a string array of any shape (a column, {}) is made
  % a row, its strings char rows. Anything else is refused, and so is a cell holding anything but
  % texts (which the engine would call an internal error). WHAT names the input in the message.
  if ~iscell(list) && ~ischar(list), list = plain(list); end
  if ischar(list) && size(list, 1) <= 1
    list = {list};
    return;
  end
  if ~iscell(list)
    refuse('invalid_argument', '%s must be texts (a cell or a string array), not %s', what, what_is(list));
  end
  given = list;
  list = plain(reshape(list, 1, []));
  if ~iscellstr(list) || any(cellfun('size', list, 1) > 1)
    k = find(~cellfun(@(x) ischar(x) && size(x, 1) <= 1, list), 1);
    refuse('invalid_argument', '%s must be texts, not %s (element %d)', what, what_is(given{k}), k);
  end
end
