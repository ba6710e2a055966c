function id = error_id(entry)
  % The identifier part for an error entry: its reason made a valid identifier ("com. error" gives
  % com_error). A CORBA system exception is named by its minor code (TRANSIENT_ConnectFailed), which
  % says more than the library's API_CorbaException.
  reason = entry.reason;
  if strcmp(reason, 'API_CorbaException')
    % The minor code is the exception's name, itself possibly in several words, then the code's
    % own: TRANSIENT_CallTimedout, BAD_PARAM_IndexOutOfRange, OBJECT_NOT_EXIST_NoMatch.
    minor = regexp(entry.desc, '[A-Z]+(?:_[A-Z]+)*_[A-Z][a-z][A-Za-z]*', 'match');
    if ~isempty(minor), reason = minor{end}; end
  end
  id = regexprep(reason, '[^A-Za-z0-9_]+', '_');
  id = regexprep(id, '^_+|_+$', '');
  if isempty(id) || ~isletter(id(1)), id = ['E' id]; end
  id = id(1:min(end, 60));
end
