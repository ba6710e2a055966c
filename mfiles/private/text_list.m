function list = text_list(list, what)
  % LIST, names or texts, as the engine takes a list: a 1-by-n cell of char rows. A char row or a
  % string is a list of one; a cell of texts or a string array that is a row, a column or empty is
  % made a row (see list_arg), its strings char rows. Anything else is refused, and so is a cell
  % holding anything but texts (which the engine would call an internal error). WHAT names the input
  % in the message.
  if ~iscell(list) && ~ischar(list), list = plain(list); end
  if ischar(list) && size(list, 1) <= 1 && ndims(list) == 2
    list = {list};
    return;
  end
  if ~iscell(list)
    refuse('invalid_argument', '%s must be texts (a cell or a string array), not %s', what, what_is(list));
  end
  given = list_arg(list, what);
  list = plain(given);
  if ~iscellstr(list) || any(cellfun('size', list, 1) > 1) || any(cellfun('ndims', list) > 2)
    k = find(~cellfun(@(x) ischar(x) && size(x, 1) <= 1 && ndims(x) == 2, list), 1);
    refuse('invalid_argument', '%s must be texts, not %s (element %d)', what, what_is(given{k}), k);
  end
end
