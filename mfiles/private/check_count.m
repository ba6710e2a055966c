function check_count(given, fewest, most)
  % Refuses a call with fewer than FEWEST or more than MOST inputs (GIVEN is the caller's nargin), so
  % that a missing input is velmora:invalid_argument rather than the host's "undefined".
  if given >= fewest && given <= most, return; end
  if fewest == most
    expected = sprintf('%d', fewest);
  elseif most == fewest + 1
    expected = sprintf('%d or %d', fewest, most);
  else
    expected = sprintf('%d to %d', fewest, most);
  end
  plural = 's';
  if most == 1, plural = ''; end
  refuse('invalid_argument', '%s input%s expected, %d given', expected, plural, given);
end
