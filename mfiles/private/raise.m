function raise(err)
  % Raises ERR, an error the engine raised under a velmora_ function, again as that function's
  % own: the same identifier and message, the stack from the function outward (see caller_stack).
  % error(struct) takes the message as it is, with no format read in it; it does nothing with an
  % empty one, which an error without a message is passed on as it came.
  if isempty(err.message), rethrow(err); end
  error(struct('message', err.message, 'identifier', err.identifier, 'stack', caller_stack()));
end
