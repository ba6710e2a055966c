function word = word_arg(x, set, what)
  % X, one of the words of words(SET) in any letter case (a char row or a string), as the engine
  % takes it: in lower case. Anything else is refused with the words there are; WHAT names the
  % input in the message.
  list = words(set);
  word = x;
  if ~ischar(word), word = plain(word); end
  if ischar(word) && isrow(word) && any(strcmpi(word, list))
    word = lower(word);
    return;
  end
  quoted = strcat({''''}, list, {''''});
  choices = quoted{end};
  if numel(quoted) > 1, choices = [strjoin(quoted(1:end - 1), ', ') ' or ' choices]; end
  if ischar(word) && isrow(word)
    refuse('invalid_argument', '%s is %s, not ''%s''', what, choices, word);
  end
  refuse('invalid_argument', '%s is %s, not %s', what, choices, what_is(x));
end
