function check_outputs(asked, most, form)
  % Refuses a call that asks for more than MOST outputs (ASKED is the caller's nargout) before
  % anything is done: the host would refuse it as its own error, or only once the call had acted.
  % FORM says which of the function's forms MOST is for (' for several items'), when it has others.
  if asked <= most, return; end
  if nargin < 3, form = ''; end
  if most == 0
    expected = 'no output';
  elseif most == 1
    expected = '1 output';
  else
    expected = sprintf('%d outputs at most', most);
  end
  refuse('invalid_argument', '%s%s, %d asked', expected, form, asked);
end
